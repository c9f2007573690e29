/*
 * Keeps ball weapons in two dictionaries keyed by weapon index and moves them in and out of play.
 * Fire switches a weapon on and lists it as active while it stays in the full list, so putting one
 * away mostly means dropping its active entry. Return looks for a bolt's owner among the active
 * weapons. The weapons are deleted through their wrappers' pointers in free, which the destructor
 * also runs.
 */
#include "entities/BallManager.h"

#include <set>

#include "entities/BallWeapon.h"
#include "entities/LaserBlastWeapon.h"

namespace qov {

namespace {

// Adds under the wrapper's weapon index; a key already present stays as it is.
void addTo(WeaponDictionary& dictionary, WeaponWrapper* wrapper) {
    if (wrapper && wrapper->m_pWeapon) dictionary.emplace(wrapper->m_pWeapon->m_iIndex, wrapper);
}

}  // namespace

BallManager* BallManager::create(Blaster* blaster, b2World* world, qe::Node* node) {
    auto* pool = new BallManager();
    if (!pool->initWithBlaster(blaster, world, node)) {
        delete pool;
        return nullptr;
    }
    pool->autorelease();
    return pool;
}

BallManager::~BallManager() { free(); }

bool BallManager::initWithBlaster(Blaster* blaster, b2World* world, qe::Node* node) {
    init();
    m_pAllWeapons.clear();
    m_pActiveWeapons.clear();
    auto* ghost = new BallWeapon(0, blaster, world, node);
    // The constructor does not put the ghost away, so this gives it the put-away damping before
    // the pool lists it.
    ghost->SetActive(false);
    addTo(m_pAllWeapons, WeaponWrapper::create(ghost));
    return true;
}

void BallManager::Fire() {
    m_bFireing = true;
    for (auto& [name, wrapper] : m_pAllWeapons) {
        if (!wrapper || !wrapper->m_pWeapon) continue;
        wrapper->m_pWeapon->SetActive(true);
        addTo(m_pActiveWeapons, wrapper.get());
        return;
    }
}

void BallManager::StopFireing() {
    m_bFireing = false;
    for (auto& [name, wrapper] : m_pActiveWeapons) {
        if (!wrapper || !wrapper->m_pWeapon) continue;
        wrapper->m_pWeapon->SetActive(false);
        // Fire left the weapon in m_pAllWeapons, so its key is normally found there and nothing
        // changes. The active dictionary is not touched until the loop over it has ended.
        addTo(m_pAllWeapons, wrapper.get());
    }
    m_pActiveWeapons.clear();
}

void BallManager::Return(int pattern, Weapon* bolt) {
    if (!bolt) return;
    // The bolt goes back to the pool of the ghost that fired it, so each
    // ghost's bolts stay its own.
    const LaserBlastWeapon* laser = bolt->IsLaser();
    for (auto& [name, wrapper] : m_pActiveWeapons) {
        if (!wrapper || !wrapper->m_pWeapon) continue;
        BallWeapon* ghost = wrapper->m_pWeapon->IsBall();
        if (!ghost) continue;
        if (laser && laser->m_pOwner != static_cast<PhysicsEntity*>(ghost)) continue;
        ghost->returnTo(pattern, bolt);
        return;
    }
}

void BallManager::BallDestroyed(BallWeapon* weapon) {
    if (!weapon) return;
    weapon->SetActive(false);
    auto found = m_pActiveWeapons.find(weapon->m_iIndex);
    if (found == m_pActiveWeapons.end()) return;
    // This reference keeps the wrapper alive while its active entry is erased.
    qe::RefPtr<WeaponWrapper> wrapper = found->second;
    m_pActiveWeapons.erase(found);
    addTo(m_pAllWeapons, wrapper.get());
}

void BallManager::free() {
    // A ball weapon may be in both dictionaries: destroy each one once.
    std::set<Weapon*> weapons;
    for (auto& [name, wrapper] : m_pAllWeapons)
        if (wrapper && wrapper->m_pWeapon) weapons.insert(wrapper->m_pWeapon);
    for (auto& [name, wrapper] : m_pActiveWeapons)
        if (wrapper && wrapper->m_pWeapon) weapons.insert(wrapper->m_pWeapon);
    // The wrappers are emptied before the weapons are deleted, so a wrapper still held elsewhere
    // is left with null instead of a dangling pointer.
    for (auto& [name, wrapper] : m_pAllWeapons)
        if (wrapper) wrapper->m_pWeapon = nullptr;
    for (auto& [name, wrapper] : m_pActiveWeapons)
        if (wrapper) wrapper->m_pWeapon = nullptr;
    for (Weapon* weapon : weapons) delete weapon;
    m_pAllWeapons.clear();
    m_pActiveWeapons.clear();
    m_bFireing = false;
}

void BallManager::Update(float) {}

}  // namespace qov
