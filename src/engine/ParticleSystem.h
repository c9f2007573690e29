#pragma once
// A particle effect made from a particle-designer plist: a fixed pool of
// particles emitted at the configured rate, in gravity or radial mode.
// Particles live in the coordinates of the system's parent, so a trail
// stays behind an emitter that moves. Its own random numbers: the game's
// generator is left alone.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Canvas.h"
#include "engine/Node.h"
#include "engine/ParticleConfig.h"
#include "engine/Texture2D.h"

namespace qe {

class ParticleSystem : public Node {
public:
    // nullptr (logged) when the plist is missing or malformed; a missing
    // texture draws nothing.
    static ParticleSystem* create(const std::string& plistFile);
    static ParticleSystem* createWithConfig(const ParticleConfig& config);

    void update(float dt) override;
    void draw(Canvas& renderer, const AffineTransform& world) override;
    void onEnter() override;

    // Stops emitting; live particles run out.
    void stopSystem();
    void resetSystem();
    // Back to how a newly made system starts: no particles, emitting from
    // the start, its generator at its first seed.
    void restart();
    bool isActive() const { return m_bActive; }
    int particleCount() const { return m_iCount; }
    // Where live particle i is, in the parent's space.
    Point particlePosition(int i) const { return m_vParticles[static_cast<size_t>(i)].position; }
    const ParticleConfig& config() const { return m_config; }
    // Where new particles start, in the system's own space (the config's
    // source position by default).
    void setSourcePosition(Point p) { m_config.sourcePosition = p; }
    // Drops the system from its parent once it has stopped and emptied.
    void setAutoRemoveOnFinish(bool on) { m_bAutoRemove = on; }
    // Reseeds this system's own generator (deterministic runs).
    void setSeed(std::uint32_t seed) { m_uRandom = seed ? seed : 1; }

private:
    ParticleSystem() = default;
    bool initWithConfig(const ParticleConfig& config);
    void emitOne();
    float randomMinus1To1();

    struct Particle {
        Point position;   // parent space
        Point start;      // where it was born (parent space)
        Point direction;  // gravity mode: velocity
        float radialAccel, tangentialAccel;
        float angle, degreesPerSecond, radius, deltaRadius;  // radial mode
        float r, g, b, a, dr, dg, db, da;
        float size, deltaSize;
        float rotation, deltaRotation;
        float timeToLive;
    };

    ParticleConfig m_config;
    RefPtr<Texture2D> m_pTexture;
    BlendMode m_eBlend = BlendMode::Normal;
    std::vector<Particle> m_vParticles;  // fixed size: maxParticles
    int m_iCount = 0;
    float m_fEmitCounter = 0.0f;
    float m_fElapsed = 0.0f;
    float m_fEmissionRate = 0.0f;
    bool m_bActive = true;
    bool m_bAutoRemove = false;
    static constexpr std::uint32_t kFirstSeed = 0x2545F491u;
    std::uint32_t m_uRandom = kFirstSeed;
};

}  // namespace qe
