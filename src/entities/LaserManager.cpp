/*
 * Keeps bolts in an idle and a flying set per half and moves them between the two as firing goes
 * on. Initialising builds all the bolts parked; Fire then sets the clock and colour, Update
 * launches pairs as time passes, and LaserDestroyed or StopFireing parks bolts and hands them back
 * to the idle sets. A bolt sits in exactly one set at a time, so free can delete each of them
 * once. Until an init call has filled the idle sets, Update has nothing to launch.
 */
#include "entities/LaserManager.h"

#include "entities/LaserBlastWeapon.h"

namespace qov {

namespace {

constexpr float kSlowInterval = 0.1f;    // seconds between pairs of the plain Zapper
constexpr float kFastInterval = 0.005f;  // less than a frame: a pair every frame
constexpr qe::Color3B kTimedColour{192, 64, 192};
constexpr qe::Color3B kEndlessColour{255, 255, 255};

struct Pattern {
    int m_iPairs;
    float m_fInterval;
    LaserBlastWeapon::eType m_eTypeA;
    LaserBlastWeapon::eType m_eTypeB;
};

Pattern patternFor(int pattern) {
    switch (pattern) {
        case 1:
            return {100, kFastInterval, LaserBlastWeapon::kLaser_Centre_Right, LaserBlastWeapon::kLaser_Centre_Left};
        case 2:
            return {100, kFastInterval, LaserBlastWeapon::kLaser_Spread_Right, LaserBlastWeapon::kLaser_Spread_Left};
        default: return {50, kSlowInterval, LaserBlastWeapon::kLaser_Tip_Right, LaserBlastWeapon::kLaser_Tip_Left};
    }
}

// Moves a bolt's node from one set to the other: no allocation.
bool moveBolt(LaserManager::BoltSet& from, LaserManager::BoltSet& to, Weapon* bolt) {
    // The lookup compares m_uSerial, so the bolt must still exist and its serial must not change
    // while it is in a set. A bolt that `from` does not hold gives an empty node, and both sets
    // stay as they were.
    auto node = from.extract(bolt);
    if (node.empty()) return false;
    to.insert(std::move(node));
    return true;
}

}  // namespace

LaserManager* LaserManager::create(float time, Weapon::eSource source, int pattern, PhysicsEntity* owner,
                                   b2World* world, qe::Node* parent) {
    auto* pool = new LaserManager();
    if (!pool->initWithSource(time, source, pattern, owner, world, parent)) {
        // The destructor destroys the bolts already put into the sets, so a failed init needs no
        // other clean-up.
        delete pool;
        return nullptr;
    }
    pool->autorelease();
    return pool;
}

LaserManager::~LaserManager() { free(); }

bool LaserManager::initWithSource(float time, Weapon::eSource source, int pattern, PhysicsEntity* owner, b2World* world,
                                  qe::Node* parent) {
    m_fFireTime = time;
    m_fTimeLeft = 0.0f;
    m_bEndless = (time == kEndless);
    m_iPattern = pattern;
    const Pattern p = patternFor(pattern);
    m_iPairs = p.m_iPairs;
    m_fInterval = p.m_fInterval;
    for (int i = 0; i < m_iPairs; ++i) {
        // Indices alternate between the halves: pair 0 gets 0 and 1, pair 1 gets 2 and 3, and with
        // 50 pairs the last gets 98 and 99.
        auto* a = new LaserBlastWeapon(2 * i, p.m_eTypeA, owner, world, parent, source);
        auto* b = new LaserBlastWeapon(2 * i + 1, p.m_eTypeB, owner, world, parent, source);
        a->SetActive(false);
        b->SetActive(false);
        m_sFreeA.insert(a);
        m_sFreeB.insert(b);
    }
    return init();
}

bool LaserManager::initWithTime(float time, int pattern, PhysicsEntity* owner, b2World* world, qe::Node* parent) {
    return initWithSource(time, Weapon::kSource_Blaster, pattern, owner, world, parent);
}

// Only exactly -1 is endless. With a time of 0 the first Update brings the time left to zero or
// below and ends the firing, though that call can still send a pair. Clearing the shot timer makes
// the first pair wait for more than one interval.
void LaserManager::Fire(float time) {
    m_fFireTime = m_fTimeLeft = time;
    m_bFireing = true;
    m_bEndless = (time == kEndless);
    m_fShotTimer = 0.0f;
    SetBulletCol(m_sActiveA, m_sFreeA, kTimedColour);
    SetBulletCol(m_sActiveB, m_sFreeB, kTimedColour);
}

void LaserManager::Fire() {
    m_fFireTime = m_fTimeLeft = kEndless;
    m_bEndless = true;
    m_fShotTimer = 0.0f;
    m_bFireing = true;
    SetBulletCol(m_sActiveA, m_sFreeA, kEndlessColour);
    SetBulletCol(m_sActiveB, m_sFreeB, kEndlessColour);
}

// The number of bolts stays the same: a pool of 50 pairs that sends one every frame is empty after
// 50 frames if none come back.
void LaserManager::Upgrade() { m_fInterval = kFastInterval; }

void LaserManager::Update(float dt) {
    if (!m_bFireing) return;
    if (!m_bEndless) {
        m_fTimeLeft -= dt;
        if (m_fTimeLeft <= 0.0f) m_bFireing = false;  // this frame may still send a pair
    }
    // The timer restarts from zero and drops any surplus, so one call sends at most one pair. With
    // frames of 0.016 s and an interval of 0.1 s it reaches 0.096 on the sixth frame and fires on
    // the seventh, at 0.112.
    m_fShotTimer += dt;
    if (m_fShotTimer > m_fInterval) {
        ActivateBullet(m_sActiveA, m_sFreeA);
        ActivateBullet(m_sActiveB, m_sFreeB);
        m_fShotTimer = 0.0f;
    }
}

void LaserManager::StopFireing() {
    m_bFireing = false;
    if (m_iPattern == 0)
        m_fInterval = kSlowInterval;
    else if (m_iPattern == 1 || m_iPattern == 2)
        m_fInterval = kFastInterval;
    // Parking comes before the merge, because the merge empties the active set and its bolts could
    // no longer be told from the idle ones.
    for (Weapon* bolt : m_sActiveA) bolt->SetActive(false);
    m_sFreeA.merge(m_sActiveA);
    for (Weapon* bolt : m_sActiveB) bolt->SetActive(false);
    m_sFreeB.merge(m_sActiveB);
}

// A bolt does not tell its half, so A is searched first and B only when A does not have it in
// flight.
void LaserManager::LaserDestroyed(LaserBlastWeapon* bolt) {
    if (!bolt) return;
    bolt->SetActive(false);
    // A bolt that struck two things in one frame comes back twice: the
    // second time it is no longer in flight and stays where it is.
    if (!moveBolt(m_sActiveA, m_sFreeA, bolt)) moveBolt(m_sActiveB, m_sFreeB, bolt);
}

// Idle bolts are coloured too, so those launched later already match the current firing mode.
void LaserManager::SetBulletCol(BoltSet& active, BoltSet& free, const qe::Color3B& colour) {
    for (Weapon* bolt : active)
        if (LaserBlastWeapon* laser = bolt->IsLaser()) laser->SetColour(colour);
    for (Weapon* bolt : free)
        if (LaserBlastWeapon* laser = bolt->IsLaser()) laser->SetColour(colour);
}

// A half with no idle bolt skips its shot, and the other half still fires.
void LaserManager::ActivateBullet(BoltSet& active, BoltSet& free) {
    if (free.empty()) return;
    Weapon* bolt = *free.begin();
    bolt->SetActive(true);
    moveBolt(free, active, bolt);
}

void LaserManager::CheckPosition(BoltSet&, BoltSet&) {}

void LaserManager::FreeLasers(BoltSet& set) {
    // Clearing the set does not compare its elements, so the serials of deleted bolts are not
    // read.
    for (Weapon* bolt : set) delete bolt;
    set.clear();
}

// Stopping first gathers the flying bolts into the idle sets, so emptying those two reaches every
// bolt. A second call, such as the destructor's after an explicit one, finds them empty. The
// bolts' bodies are destroyed as well, so the world must still exist and not be inside a step.
void LaserManager::free() {
    StopFireing();
    FreeLasers(m_sFreeA);
    FreeLasers(m_sFreeB);
}

}  // namespace qov
