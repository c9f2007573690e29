#pragma once
// An enemy bullet: a sensor box that flies straight at m_vTarget once
// launched and is parked off screen, inactive, when it has touched
// something. A bullet is idle exactly when its body is inactive.

#include <string>

#include "engine/Geometry.h"
#include "engine/Ref.h"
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

    // For an owner that keeps its bullet between lives: out of the world
    // (body gone, sprite out of the tree but kept), then back into one as a
    // newly made bullet, with a new body and the sprite added again.
    void retire();
    void reenter(b2World* world, qe::Node* parent);

    float m_fSpeed = 50.0f;        // impulse = m_fSpeed / 50 N s
    float m_fDamage = 1.0f;        // Blaster hit points per strike
    b2Vec2 m_vTarget{0.0f, 0.0f};  // metres

private:
    // The sprite (the kept one, or a new one) parked, the body, the values
    // a new bullet has.
    void enter();

    std::string m_strFrameName;
    qe::RefPtr<qe::Sprite> m_pKeptSprite;  // outlives the tree between lives
};

}  // namespace qov
