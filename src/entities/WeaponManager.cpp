/*
 * Starts a pool as not firing and deletes the weapons a dictionary's wrappers point to.
 */
#include "entities/WeaponManager.h"

#include "entities/Weapon.h"

namespace qov {

bool WeaponManager::init() {
    m_bFireing = false;
    return true;
}

void WeaponManager::FreeSet(WeaponDictionary& set) {
    for (auto& [name, wrapper] : set) {
        if (!wrapper) continue;
        delete wrapper->m_pWeapon;
        // Another reference may keep the wrapper alive after clear(), so it must not point to the
        // deleted weapon.
        wrapper->m_pWeapon = nullptr;
    }
    set.clear();
}

}  // namespace qov
