/*
 * Simulates and draws a particle effect on the CPU. A config, cached for each file, is copied into
 * the system, which sizes a fixed array whose first m_iCount entries are the live particles. Each
 * update emits what is due, ages and moves the live ones, and closes gaps from the end of that
 * range; draw then paints one quad for each visible particle. Positions are stored in the parent's
 * space, so emission applies the node's transform and drawing takes it out again.
 */
#include "engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "engine/Log.h"
#include "engine/Maths.h"
#include "engine/TextureCache.h"

namespace qe {

// Only a successful load is cached, so a missing or malformed file is tried, and logged, again on
// every call. Each system copies the config, so setSourcePosition on one never reaches the cached
// entry.
ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    // Each file is read and parsed once: effects made during play (a smash
    // makes one) then cost no file access and no parse.
    static std::map<std::string, ParticleConfig> s_configs;
    if (auto it = s_configs.find(plistFile); it != s_configs.end()) return createWithConfig(it->second);
    ParticleConfig config;
    if (!loadParticleConfig(plistFile, config)) return nullptr;
    return createWithConfig(s_configs.emplace(plistFile, config).first->second);
}

// The creator's reference goes to the autorelease pool, so the caller must attach or retain the
// system before the next drain.
ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config) {
    auto* system = new ParticleSystem();
    system->initWithConfig(config);
    system->autorelease();
    return system;
}

bool ParticleSystem::initWithConfig(const ParticleConfig& config) {
    m_config = config;
    // The array never grows afterwards, and at least one slot keeps the emission rate above zero
    // for a hand-made config with no particles.
    m_vParticles.resize(static_cast<size_t>(std::max(1, config.maxParticles)));
    // The floor avoids a division by zero. The rate fills the array in one average lifespan: 100
    // particles living 2 seconds give 50 a second.
    const float life = std::max(config.particleLifespan, 0.0001f);
    m_fEmissionRate = static_cast<float>(m_vParticles.size()) / life;
    if (!config.textureFileName.empty()) m_pTexture = TextureCache::inst()->addImage(config.textureFileName);
    // Only the destination factor picks the mode; the source factor is not consulted.
    m_eBlend = (config.blendFuncDestination == kBlendOne) ? BlendMode::Additive : BlendMode::Normal;
    setAnchorPoint({0, 0});
    return true;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

// The state must never be zero, since xorshift would then yield zero for ever; setSeed turns a
// zero seed into 1.
float ParticleSystem::randomMinus1To1() {
    // xorshift32: small, fast, and ours alone.
    m_uRandom ^= m_uRandom << 13;
    m_uRandom ^= m_uRandom >> 17;
    m_uRandom ^= m_uRandom << 5;
    // Maps the 32-bit state onto -1 .. 1: a state of 3221225472 gives 1.5 - 1 = 0.5.
    return static_cast<float>(m_uRandom) / 2147483648.0f - 1.0f;
}

void ParticleSystem::stopSystem() {
    m_bActive = false;
    m_fElapsed = m_config.duration;
    m_fEmitCounter = 0.0f;
}

// Drops the live particles by count alone, but keeps the emission remainder and the random state;
// restart clears those as well.
void ParticleSystem::resetSystem() {
    m_bActive = true;
    m_fElapsed = 0.0f;
    m_iCount = 0;
}

void ParticleSystem::restart() {
    resetSystem();
    m_fEmitCounter = 0.0f;
    m_uRandom = kFirstSeed;
}

// Fills the next free slot, or does nothing when the array is full. The order of the random draws
// is part of the result: moving, adding or removing one changes every later particle of a seeded
// run.
void ParticleSystem::emitOne() {
    if (m_iCount >= static_cast<int>(m_vParticles.size())) return;
    Particle& p = m_vParticles[static_cast<size_t>(m_iCount++)];
    const ParticleConfig& c = m_config;
    p.timeToLive = std::max(0.0f, c.particleLifespan + c.particleLifespanVariance * randomMinus1To1());

    // Born at the source in our own space, then carried into the parent's
    // space so later movement of the emitter leaves it behind.
    const Point local{c.sourcePosition.x + c.sourcePositionVariance.x * randomMinus1To1(),
                      c.sourcePosition.y + c.sourcePositionVariance.y * randomMinus1To1()};
    // The birth point is kept as start because gravity mode measures its radial direction from it
    // and radial mode circles around it.
    p.position = p.start = nodeToParentTransform().apply(local);

    auto clamp01 = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
    const float sr = clamp01(c.startColor.r + c.startColorVariance.r * randomMinus1To1());
    const float sg = clamp01(c.startColor.g + c.startColorVariance.g * randomMinus1To1());
    const float sb = clamp01(c.startColor.b + c.startColorVariance.b * randomMinus1To1());
    const float sa = clamp01(c.startColor.a + c.startColorVariance.a * randomMinus1To1());
    const float er = clamp01(c.finishColor.r + c.finishColorVariance.r * randomMinus1To1());
    const float eg = clamp01(c.finishColor.g + c.finishColorVariance.g * randomMinus1To1());
    const float eb = clamp01(c.finishColor.b + c.finishColorVariance.b * randomMinus1To1());
    const float ea = clamp01(c.finishColor.a + c.finishColorVariance.a * randomMinus1To1());
    // The change rates below divide by this, so a lifespan of zero must not reach them. Red going
    // from 1 to 0 over 2 seconds gets a rate of -0.5 a second.
    const float life = std::max(p.timeToLive, 0.0001f);
    p.r = sr, p.g = sg, p.b = sb, p.a = sa;
    p.dr = (er - sr) / life, p.dg = (eg - sg) / life, p.db = (eb - sb) / life, p.da = (ea - sa) / life;

    const float startSize = std::max(0.0f, c.startParticleSize + c.startParticleSizeVariance * randomMinus1To1());
    const float endSize = std::max(0.0f, c.finishParticleSize + c.finishParticleSizeVariance * randomMinus1To1());
    p.size = startSize;
    p.deltaSize = (endSize - startSize) / life;
    const float startRotation = c.rotationStart + c.rotationStartVariance * randomMinus1To1();
    const float endRotation = c.rotationEnd + c.rotationEndVariance * randomMinus1To1();
    p.rotation = startRotation;
    p.deltaRotation = (endRotation - startRotation) / life;

    const float angle = degreesToRadians(c.angle + c.angleVariance * randomMinus1To1());
    if (c.emitterType == EmitterType::Gravity) {
        const float speed = c.speed + c.speedVariance * randomMinus1To1();
        p.direction = {qe::maths::cos(angle) * speed, qe::maths::sin(angle) * speed};
        p.radialAccel = c.radialAcceleration + c.radialAccelVariance * randomMinus1To1();
        p.tangentialAccel = c.tangentialAcceleration + c.tangentialAccelVariance * randomMinus1To1();
    } else {
        const float startRadius = c.maxRadius + c.maxRadiusVariance * randomMinus1To1();
        p.radius = startRadius;
        // Reaches minRadius just as life ends: from 100 to 0 in 2 seconds is -50 a second.
        p.deltaRadius = (c.minRadius - startRadius) / life;
        p.angle = angle;
        // Holds radians per second despite its name, because update adds it to an angle in
        // radians.
        p.degreesPerSecond = degreesToRadians(c.rotatePerSecond + c.rotatePerSecondVariance * randomMinus1To1());
    }
}

void ParticleSystem::update(float dt) {
    if (m_bActive && m_fEmissionRate > 0.0f) {
        const float rate = 1.0f / m_fEmissionRate;
        // Time is not saved up while the array is full; otherwise a burst would follow as soon as
        // slots came free.
        if (m_iCount < static_cast<int>(m_vParticles.size())) m_fEmitCounter += dt;
        while (m_iCount < static_cast<int>(m_vParticles.size()) && m_fEmitCounter > rate) {
            emitOne();
            m_fEmitCounter -= rate;
        }
        m_fElapsed += dt;
        // Checked after emission, so a duration of 0 still lets the first update emit what is due.
        // A negative duration never stops.
        if (m_config.duration >= 0.0f && m_fElapsed > m_config.duration) stopSystem();
    }

    const ParticleConfig& c = m_config;
    int i = 0;
    while (i < m_iCount) {
        Particle& p = m_vParticles[static_cast<size_t>(i)];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0.0f) {
            // Keep the live ones packed at the front.
            p = m_vParticles[static_cast<size_t>(--m_iCount)];
            // The index stays put, because this slot now holds the former last particle, which has
            // not been aged yet in this update.
            continue;
        }
        if (c.emitterType == EmitterType::Gravity) {
            Point radial{p.position.x - p.start.x, p.position.y - p.start.y};
            const float len = radial.length();
            // A newborn particle sits exactly on its start, so it has no radial direction; the
            // vector stays zero and only gravity acts on it.
            if (len > 0.0f) radial = radial * (1.0f / len);
            // The radial direction turned a quarter counter-clockwise: (1, 0) with an acceleration
            // of 10 gives (0, 10).
            const Point tangential{-radial.y * p.tangentialAccel, radial.x * p.tangentialAccel};
            const Point accel{radial.x * p.radialAccel + tangential.x + c.gravity.x,
                              radial.y * p.radialAccel + tangential.y + c.gravity.y};
            p.direction = p.direction + accel * dt;
            p.position = p.position + p.direction * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // The offset is subtracted, so a particle at angle 0 with radius 50 lies 50 points to
            // the left of its start.
            p.position = {p.start.x - qe::maths::cos(p.angle) * p.radius,
                          p.start.y - qe::maths::sin(p.angle) * p.radius};
        }
        p.r += p.dr * dt, p.g += p.dg * dt, p.b += p.db * dt, p.a += p.da * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
    // Kept as the last step, since leaving the parent may release the final reference to this
    // system.
    if (m_bAutoRemove && !m_bActive && m_iCount == 0) removeFromParent(true);
}

void ParticleSystem::draw(Canvas& renderer, const AffineTransform& world) {
    // Without a texture the particles are still simulated, just not drawn.
    if (!m_pTexture || m_iCount == 0) return;
    // Particles are in the parent's space: undo our own transform.
    const AffineTransform parentWorld = world * nodeToParentTransform().inverted();
    const PixelRect src{0, 0, m_pTexture->pixelsWide(), m_pTexture->pixelsHigh()};
    // Adding a half before truncation rounds to the nearest step: 0.5 becomes 128.
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    const float opacity = m_uOpacity / 255.0f;
    for (int i = 0; i < m_iCount; ++i) {
        const Particle& p = m_vParticles[static_cast<size_t>(i)];
        if (p.size <= 0.0f) continue;
        AffineTransform at = parentWorld;
        // Only the translation is replaced by the particle's place; the parent's scale and
        // rotation stay and act on the quad too.
        at.tx = parentWorld.a * p.position.x + parentWorld.c * p.position.y + parentWorld.tx;
        at.ty = parentWorld.b * p.position.x + parentWorld.d * p.position.y + parentWorld.ty;
        if (p.rotation != 0.0f) {
            // Negated, so a positive rotation turns the image clockwise, while emission angles run
            // counter-clockwise.
            const float r = -degreesToRadians(p.rotation);
            const AffineTransform turn{
                qe::maths::cos(r), qe::maths::sin(r), -qe::maths::sin(r), qe::maths::cos(r), 0, 0};
            at = at * turn;
        }
        const float half = p.size * 0.5f;
        const Color4B colour{byte(p.r), byte(p.g), byte(p.b), byte(p.a * opacity)};
        renderer.drawTexturedQuad(m_pTexture.get(), src, {-half, -half}, {p.size, p.size}, at, colour, m_eBlend);
    }
}

}  // namespace qe
