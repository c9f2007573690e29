/*
 * Builds the physics world and fills it step by step, each step using raw pointers made by earlier
 * ones: the Blaster is locked to the walls' body, and the weapon pools take the Blaster and the
 * world. Smart pointers keep the ownership throughout. Both enemy sets are bound to the one pool,
 * and an enemy leaves them together through destroyEnemy.
 */
#include "game/Playfield.h"

#include <box2d/box2d.h>

#include "enemies/Enemy.h"
#include "entities/Ball.h"
#include "entities/BallManager.h"
#include "entities/Blaster.h"
#include "entities/LaserManager.h"
#include "entities/WorldBounds.h"
#include "game/ContactListener.h"

namespace qov {

// Defined here, where the held types are complete: unique_ptr cannot delete a type that is only
// forward-declared, as in the header.
Playfield::Playfield() = default;
Playfield::~Playfield() = default;

void Playfield::WeaponPoolRelease::operator()(LaserManager* lasers) const {
    lasers->free();
    lasers->release();
}

void Playfield::WeaponPoolRelease::operator()(BallManager* balls) const {
    balls->StopFireing();
    balls->free();
    balls->release();
}

void Playfield::createWorld() {
    m_pWorld = std::make_unique<b2World>(b2Vec2(0.0f, 0.0f));
    // Nothing applies forces (only impulses), so the step's pass over every
    // body to clear them is work for nothing.
    m_pWorld->SetAutoClearForces(false);
}

void Playfield::buildBounds(qe::Node* scene) { m_pWorldBounds = std::make_unique<WorldBounds>(m_pWorld.get(), scene); }

void Playfield::buildBlasterAndBall(qe::Node* sheet, Hud* hud) {
    m_pBlaster = std::make_unique<Blaster>(m_pWorld.get(), sheet, hud);
    // Reads the walls' body without a check, so buildBounds must have run. The axis (1, 0) is
    // horizontal.
    m_pBlaster->LockToBodyAndAxis(m_pWorldBounds->m_pBody, b2Vec2(1.0f, 0.0f));
    m_pBall = std::make_unique<Ball>(m_pWorld.get(), sheet);
    m_pBlaster->SetBall(m_pBall.get());
}

void Playfield::buildWeapons(qe::Node* sheet) {
    for (int i = 0; i < kLaserManagerCount; ++i) {
        // The reference from new is the field's, given up when it goes.
        auto* lasers = new LaserManager();
        lasers->initWithTime(-1.0f, i, m_pBlaster.get(), m_pWorld.get(), sheet);
        m_pLaserManagers[i].reset(lasers);
    }
    auto* balls = new BallManager();
    balls->initWithBlaster(m_pBlaster.get(), m_pWorld.get(), sheet);
    m_pBallManager.reset(balls);
}

void Playfield::buildEnemyPool(std::size_t capacity) {
    m_pEnemyPool = std::make_unique<EnemyPool>(capacity);
    m_pEnemyPool->ready();
    m_sEnemies.bind(m_pEnemyPool.get());
    m_sTagged.bind(m_pEnemyPool.get());
    m_sEnemies.reserve(capacity);
    m_sTagged.reserve(capacity);
}

void Playfield::listenForContacts() {
    m_pContactListener = std::make_unique<ContactListener>();
    // The world keeps only this raw pointer. The listener is declared before the world, so it is
    // destroyed after it and the pointer holds for the world's whole life.
    m_pWorld->SetContactListener(m_pContactListener.get());
}

LaserManager* Playfield::laserManager(int index) const {
    // Index 2 gives the last pool; -1 and 3 give null.
    return index >= 0 && index < kLaserManagerCount ? m_pLaserManagers[index].get() : nullptr;
}

std::array<LaserManager*, Playfield::kLaserManagerCount> Playfield::laserManagers() const {
    std::array<LaserManager*, kLaserManagerCount> all{};
    for (int i = 0; i < kLaserManagerCount; ++i) all[static_cast<std::size_t>(i)] = m_pLaserManagers[i].get();
    return all;
}

void Playfield::destroyEnemy(Enemy* enemy) {
    if (!enemy) return;
    // Both erasures come before destroy(), so neither set still lists an enemy whose life has
    // ended. Null was turned away above.
    m_sTagged.erase(enemy);
    m_sEnemies.erase(enemy);
    enemy->destroy();
}

}  // namespace qov
