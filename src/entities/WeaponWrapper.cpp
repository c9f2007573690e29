/*
 * Builds autoreleased wrappers around a bare weapon pointer; releasing a wrapper leaves its weapon
 * alive.
 */
#include "entities/WeaponWrapper.h"

namespace qov {

WeaponWrapper* WeaponWrapper::create(Weapon* weapon) {
    return qe::createAutoreleased(&WeaponWrapper::initWithWeapon, weapon);
}

bool WeaponWrapper::initWithWeapon(Weapon* weapon) {
    m_pWeapon = weapon;
    return true;
}

}  // namespace qov
