#pragma once
// The settings of a particle effect, read from a particle-designer plist.
// A plain definition with defaults, in the manner of a physics body def:
// the particle system is made from it. Field names follow the file's keys.

#include <string>

#include "engine/Geometry.h"

namespace qe {

struct ParticleColor {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;  // 0 .. 1
    constexpr bool operator==(const ParticleColor& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

enum class EmitterType { Gravity = 0, Radial = 1 };

// GL blend factors as the files write them.
inline constexpr int kBlendZero = 0;
inline constexpr int kBlendOne = 1;
inline constexpr int kBlendSrcAlpha = 770;
inline constexpr int kBlendOneMinusSrcAlpha = 771;

struct ParticleConfig {
    static constexpr int kMinParticles = 1;
    static constexpr int kMaxParticles = 10000;

    int maxParticles = kMinParticles;  // clamped to 1 .. 10000
    float duration = -1.0f;            // seconds; -1 emits for ever
    EmitterType emitterType = EmitterType::Gravity;
    int blendFuncSource = kBlendSrcAlpha;
    int blendFuncDestination = kBlendOneMinusSrcAlpha;

    float angle = 0.0f, angleVariance = 0.0f;                        // degrees, counter-clockwise from +x
    float particleLifespan = 0.0f, particleLifespanVariance = 0.0f;  // seconds, >= 0

    ParticleColor startColor, startColorVariance;
    ParticleColor finishColor, finishColorVariance;

    // Points.
    float startParticleSize = 0.0f, startParticleSizeVariance = 0.0f;
    float finishParticleSize = 0.0f, finishParticleSizeVariance = 0.0f;
    Point sourcePosition, sourcePositionVariance;

    // Degrees.
    float rotationStart = 0.0f, rotationStartVariance = 0.0f;
    float rotationEnd = 0.0f, rotationEndVariance = 0.0f;

    // Gravity mode: points per second, points per second squared.
    float speed = 0.0f, speedVariance = 0.0f;
    Point gravity;
    float radialAcceleration = 0.0f, radialAccelVariance = 0.0f;
    float tangentialAcceleration = 0.0f, tangentialAccelVariance = 0.0f;

    // Radial mode: points, degrees per second.
    float maxRadius = 0.0f, maxRadiusVariance = 0.0f;
    float minRadius = 0.0f;
    float rotatePerSecond = 0.0f, rotatePerSecondVariance = 0.0f;

    // The particle image, beside the plist (a directory in the plist's name
    // is carried over); empty when the file names none.
    std::string textureFileName;
};

// Reads `name` through Resources into `out` (reset to the defaults first).
// False, with one log line, when the file is missing, malformed or not a
// dictionary. Out-of-range values are corrected (one log line lists them):
// NaN and infinities read as 0, negative lifespans as 0, a negative duration
// as -1, maxParticles clamped, unknown blend factors and emitter types fall
// back to the defaults.
bool loadParticleConfig(const std::string& name, ParticleConfig& out);

}  // namespace qe
