#pragma once
// The player's extra weapons: laser bolts and ball weapons (the Ghost
// Blaster). They live in pools and are switched on and off, never made
// during play.

#include <box2d/box2d.h>

#include "engine/Node.h"
#include "entities/PhysicsEntity.h"

namespace qov {

class LaserBlastWeapon;
class BallWeapon;

class Weapon : public PhysicsEntity {
public:
    // Who fired it: decides which pool takes a spent bolt back.
    enum eSource : int {
        kSource_Blaster = 0,     // the game scene's own pools; every ball weapon too
        kSource_BallWeapon = 1,  // the pools of a ball weapon
    };

    static constexpr int kNameLength = 128;

    Weapon(b2World* world, qe::Node* parent, eSource source);
    ~Weapon() override;

    // Does nothing; the kinds of weapon override it.
    void tick(float dt) override;
    // Sets the flag, the body's activity and the sprite's visibility.
    virtual void SetActive(bool on);
    // The weapon as a bolt, or nullptr if it is not one.
    virtual LaserBlastWeapon* IsLaser();
    // The weapon as a ball weapon, or nullptr if it is not one.
    virtual BallWeapon* IsBall();

    char m_szName[kNameLength] = {};  // "Ball_%d" / "Laser_%d" of the index
    int m_iIndex = 0;                 // within its kind: the pools' key
    bool m_bActive = true;
    eSource m_eSource;
};

}  // namespace qov
