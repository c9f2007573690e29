#pragma once
// Lets a weapon sit in a reference-counted dictionary of a pool.

#include <map>
#include <string>

#include "engine/Ref.h"

class Weapon;

class WeaponWrapper : public qe::Ref {
public:
    // An autoreleased wrapper of `weapon`.
    static WeaponWrapper* create(Weapon* weapon);

    bool initWithWeapon(Weapon* weapon);
    Weapon* GetWeapon() const { return m_pWeapon; }

    Weapon* m_pWeapon = nullptr;  // not owned
};

// A pool's dictionary: weapon name to wrapper, in key order; each entry
// holds one reference to its wrapper.
using WeaponDictionary = std::map<std::string, qe::RefPtr<WeaponWrapper>>;
