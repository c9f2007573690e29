#pragma once
// Lets a weapon sit in a reference-counted dictionary of a pool.

#include <map>

#include "engine/Ref.h"

namespace qov {

class Weapon;

class WeaponWrapper : public qe::Ref {
public:
    // An autoreleased wrapper of `weapon`.
    static WeaponWrapper* create(Weapon* weapon);

    bool initWithWeapon(Weapon* weapon);
    Weapon* GetWeapon() const { return m_pWeapon; }

    Weapon* m_pWeapon = nullptr;  // not owned
};

// A pool's dictionary: weapon index to wrapper, in index order (the order
// of the names "Ball_0", "Ball_1" .. for the pool sizes the game makes);
// each entry holds one reference to its wrapper. Keyed by number, so no
// text is made or compared to find a weapon.
using WeaponDictionary = std::map<int, qe::RefPtr<WeaponWrapper>>;

}  // namespace qov
