#pragma once
// An enemy bullet: a sensor box that flies straight at m_vTarget once
// launched and is parked off screen, inactive, when it has touched
// something. A bullet is idle exactly when its body is inactive.

#include <string>

#include "engine/Geometry.h"
#include "entities/PhysicsEntity.h"

namespace qov {

class Projectile : public PhysicsEntity {
public:
    static constexpr int kSpriteTag = 3;  // how the scene finds bullets at teardown

    // frameName: a sprite frame (or, failing that, an image file).
    Projectile(b2World* world, qe::Node* parent, const std::string& frameName);
    ~Projectile() override;

    void tick(float dt) override;
    // Fires an idle bullet from p (pixels) toward m_vTarget; ignored in flight
    // or without a target.
    virtual void launch(const qe::Point& p);
    // Parks the bullet off screen and makes it idle.
    void sleep();

    bool isIdle() const;

    float m_fSpeed = 50.0f;        // impulse = m_fSpeed / 50 N s
    float m_fDamage = 1.0f;        // Blaster hit points per strike
    b2Vec2 m_vTarget{0.0f, 0.0f};  // metres
};

}  // namespace qov
