// The particle file reader: loadParticleConfig on a file holding the input.
// Whatever the file says, a config that loads is one the particle system
// can run: finite numbers, lifespans not negative, a particle count in
// range, known blend factors and emitter type.

#include <cmath>
#include <string>

#include "FuzzSupport.h"
#include "engine/ParticleConfig.h"
#include "engine/PropertyList.h"

namespace {

bool finite(qe::Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }
bool finite(const qe::ParticleColor& c) {
    return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

// Accepts 0, 1 and the closed range 768 to 776; 2, 767 and 777 fail.
bool knownBlendFactor(int factor) { return factor == 0 || factor == 1 || (factor >= 768 && factor <= 776); }

void checkLoaded(const qe::ParticleConfig& c, const std::string& directory) {
    const float floats[] = {
        c.duration,
        c.angle,
        c.angleVariance,
        c.particleLifespan,
        c.particleLifespanVariance,
        c.startParticleSize,
        c.startParticleSizeVariance,
        c.finishParticleSize,
        c.finishParticleSizeVariance,
        c.rotationStart,
        c.rotationStartVariance,
        c.rotationEnd,
        c.rotationEndVariance,
        c.speed,
        c.speedVariance,
        c.radialAcceleration,
        c.radialAccelVariance,
        c.tangentialAcceleration,
        c.tangentialAccelVariance,
        c.maxRadius,
        c.maxRadiusVariance,
        c.minRadius,
        c.rotatePerSecond,
        c.rotatePerSecondVariance,
    };
    // isfinite turns away NaN as well as both infinities, so the range checks further down compare
    // real numbers.
    for (float f : floats) QFUZZ_CHECK(std::isfinite(f));
    QFUZZ_CHECK(finite(c.startColor) && finite(c.startColorVariance) && finite(c.finishColor) &&
                finite(c.finishColorVariance));
    QFUZZ_CHECK(finite(c.sourcePosition) && finite(c.sourcePositionVariance) && finite(c.gravity));
    QFUZZ_CHECK(c.particleLifespan >= 0.0f && c.particleLifespanVariance >= 0.0f);
    // -1 is the one negative duration let through, and it must match exactly: -0.5 fails.
    QFUZZ_CHECK(c.duration == -1.0f || c.duration >= 0.0f);
    QFUZZ_CHECK(c.maxParticles >= qe::ParticleConfig::kMinParticles &&
                c.maxParticles <= qe::ParticleConfig::kMaxParticles);
    QFUZZ_CHECK(c.emitterType == qe::EmitterType::Gravity || c.emitterType == qe::EmitterType::Radial);
    QFUZZ_CHECK(knownBlendFactor(c.blendFuncSource) && knownBlendFactor(c.blendFuncDestination));
    // rfind from position 0 is a prefix test. Empty and absolute names pass without it. When the
    // scratch directory is itself absolute, a name without a leading slash cannot have the prefix,
    // so every relative name that comes out of the loader fails.
    if (!c.textureFileName.empty() && c.textureFileName.front() != '/')
        QFUZZ_CHECK(c.textureFileName.rfind(directory + "/", 0) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qfuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One path serves the whole process: each input overwrites the file of the one before, so the
    // scratch directory does not fill up during a long run.
    static const std::string path = qfuzz::scratchDirectory() + "/Fuzz.plist";
    qfuzz::writeFile(path, data, size);

    qe::ParticleConfig config;
    config.maxParticles = 77;  // must be reset, whatever the outcome
    const bool loaded = qe::loadParticleConfig(path, config);

    // The same bytes are parsed a second time, straight from memory, to predict the outcome. The
    // loader must accept exactly those inputs whose root is a dictionary: an empty dictionary has
    // to load, while a well-formed array has to be refused.
    qe::PlistValue root;
    const bool dictionary = qe::parsePropertyList(data, size, root) && root.isDict();
    QFUZZ_CHECK(loaded == dictionary);
    if (loaded) {
        checkLoaded(config, qfuzz::scratchDirectory());
    } else {
        // After a refusal the config is compared with a freshly built one, so a loader that
        // returned early and left the 77 in place would be caught here. On success, checkLoaded
        // tests the count only against its limits.
        const qe::ParticleConfig defaults;
        QFUZZ_CHECK(config.maxParticles == defaults.maxParticles && config.duration == defaults.duration &&
                    config.textureFileName.empty());
    }
    return 0;
}
