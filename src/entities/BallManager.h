#pragma once
// The pool of ball weapons (one Ghost Blaster per game).

#include <box2d/box2d.h>

#include "engine/Node.h"
#include "entities/WeaponManager.h"

namespace qov {

class Blaster;
class BallWeapon;
class Weapon;

class BallManager : public WeaponManager {
public:
    // An autoreleased pool made with initWithBlaster, or nullptr.
    static BallManager* create(Blaster* blaster, b2World* world, qe::Node* node);
    ~BallManager() override;

    // Makes the pool's one ball weapon ("Ball_0"), put away.
    bool initWithBlaster(Blaster* blaster, b2World* world, qe::Node* node);
    // Brings out the first ball weapon in key order (again, if it is out).
    void Fire();
    // Puts away every ball weapon that is out.
    void StopFireing();
    // Hands a spent bolt that a ball weapon fired back to that weapon's pool
    // of `pattern`; nothing when that weapon is not out.
    void Return(int pattern, Weapon* bolt);
    void BallDestroyed(BallWeapon* weapon);
    // Destroys every ball weapon once and empties both dictionaries.
    void free();
    void Update(float dt);

    WeaponDictionary m_pAllWeapons;     // every ball weapon of the pool
    WeaponDictionary m_pActiveWeapons;  // those that are out now
};

}  // namespace qov
