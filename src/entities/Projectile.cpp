/*
 * Takes a bullet through its cycle: enter builds it parked and disabled, launch places it and
 * gives it a single impulse toward m_vTarget, and sleep parks it again. The body's enabled flag is
 * the record of whether it is in flight, so there is no second state to keep in step. retire and
 * reenter carry the same sprite over to a new body.
 */
#include "entities/Projectile.h"

#include "engine/SpriteFrameCache.h"

namespace qov {

namespace {

// Parked off screen while idle: (-100, -100) pixels.
const b2Vec2 kParking(-3.125f, -3.125f);
// The bullet art's size in points, for the box when the frame is missing.
constexpr qe::Size kFallbackSize{8.0f, 8.0f};
constexpr float kSpeedToImpulse = 1.0f / 50.0f;  // N s per unit of m_fSpeed

qe::Sprite* makeBulletSprite(const std::string& name) {
    if (qe::SpriteFrame* frame = qe::SpriteFrameCache::inst()->findSpriteFrame(name))
        return qe::Sprite::createWithSpriteFrame(frame);
    return qe::Sprite::create(name);  // logs when missing
}

}  // namespace

Projectile::Projectile(b2World* world, qe::Node* parent, const std::string& frameName)
    : PhysicsEntity(world, parent), m_strFrameName(frameName) {
    enter();
}

void Projectile::enter() {
    const qe::Point parked = toPixels(kParking);
    if (!m_pKeptSprite) {
        m_pKeptSprite = makeBulletSprite(m_strFrameName);
    } else {
        // The kept sprite still has the angle of its last life.
        m_pKeptSprite->setRotation(0.0f);
    }
    m_pSprite = placeSprite(m_pKeptSprite.get(), m_pParent, parked, 0, kSpriteTag);
    // Without a sprite the box is 8 by 8 pixels, a half extent of 0.125 metres.
    const qe::Size size = m_pSprite ? m_pSprite->contentSize() : kFallbackSize;

    if (m_pWorld) {
        const b2BodyDef def = bodyDef(b2_dynamicBody, kParking);
        m_pBody = m_pWorld->CreateBody(&def);
        b2PolygonShape box;
        box.SetAsBox(toMetres(size.width / 2.0f), toMetres(size.height / 2.0f));
        const b2FixtureDef fixture = projectileFixtureDef(&box);  // a sensor: reports, never pushes
        m_pFixture = m_pBody->CreateFixture(&fixture);
        m_pBody->SetEnabled(false);
    }
    // An owner may have changed these in the last life. The zero target also blocks launch until a
    // new one is set.
    m_fSpeed = 50.0f;
    m_fDamage = 1.0f;
    m_vTarget.SetZero();
}

void Projectile::retire() { leaveWorld(); }

// After retire there is no body or sprite left to remove, so the previous world may already be
// gone. enterWorld comes first because enter builds in the world and parent it sets.
void Projectile::reenter(b2World* world, qe::Node* parent) {
    enterWorld(world, parent);
    enter();
}

Projectile::~Projectile() = default;

void Projectile::tick(float dt) { PhysicsEntity::tick(dt); }

void Projectile::launch(const qe::Point& p) {
    if (!m_pBody) return;
    // A zero vector stands for no target, so the world's origin itself cannot be aimed at.
    if (m_vTarget.Length() == 0.0f || m_pBody->IsEnabled()) return;
    m_pBody->SetTransform(toMetres(p), 0.0f);
    m_pBody->SetEnabled(true);

    // The direction is taken after the move, from the launch point and not from the parking spot.
    // From (0, 0) to (3, 4) it becomes (0.6, 0.8), and a speed of 50 makes that the impulse in N
    // s.
    b2Vec2 d = m_vTarget - m_pBody->GetWorldCenter();
    // A target on the start point leaves the tiny difference as it is.
    if (d.Length() >= b2_epsilon) d.Normalize();
    if (m_pBody->GetType() == b2_dynamicBody) {
        m_pBody->SetAwake(true);
        m_pBody->ApplyLinearImpulse((m_fSpeed * kSpeedToImpulse) * d, m_pBody->GetWorldCenter(), true);
    }
}

// Box2D does not allow moving or disabling a body during a step, so this must not be called from a
// contact callback.
void Projectile::sleep() {
    if (!m_pBody) return;
    m_pBody->SetTransform(kParking, 0.0f);
    if (m_pBody->GetType() != b2_staticBody) {
        // Disabling a body keeps its velocity, which would otherwise add to the next launch.
        m_pBody->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        m_pBody->SetAngularVelocity(0.0f);
    }
    m_pBody->SetEnabled(false);
}

bool Projectile::isIdle() const { return !m_pBody || !m_pBody->IsEnabled(); }

}  // namespace qov
