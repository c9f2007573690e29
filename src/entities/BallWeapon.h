#pragma once
// The Ghost Blaster: a translucent second Blaster that comes out on the
// player's Blaster, trails it on a soft spring along the same line, shows a
// shield and fires all three laser patterns until it is put away.

#include <box2d/box2d.h>

#include <array>

#include "engine/Node.h"
#include "engine/Sprite.h"
#include "entities/Weapon.h"

namespace qov {

class Blaster;
class LaserManager;

class BallWeapon : public Weapon {
public:
    static constexpr int kPatternCount = 3;

    // Made put away is left to the pool; `scene` is the node that takes the
    // sprites and the bolts (the Blaster sheet).
    BallWeapon(int index, Blaster* blaster, b2World* world, qe::Node* scene);
    ~BallWeapon() override;

    // Brings the ghost out on the Blaster (on) or puts it away (off).
    void SetActive(bool on) override;
    void tick(float dt) override;
    BallWeapon* IsBall() override { return this; }
    // Hands a spent bolt back to the pool of `pattern` (0..2).
    void returnTo(int pattern, Weapon* bolt);

    b2MouseJoint* m_pFollowJoint = nullptr;                       // present only while out
    Blaster* m_pBlaster;                                          // not owned
    qe::Sprite* m_pShieldSprite = nullptr;                        // shown while out
    std::array<LaserManager*, kPatternCount> m_pLaserManagers{};  // retained
};

}  // namespace qov
