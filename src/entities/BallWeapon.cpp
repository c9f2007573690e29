/*
 * Builds a half-transparent copy of the Blaster with its own physics body, shield and laser pools,
 * and switches it in and out of play. The constructor makes the parts once; SetActive(true) then
 * moves the body onto the Blaster, ties it there with a spring and starts the pools, while
 * SetActive(false) drops the spring and stops the pools but keeps the body. In between, tick feeds
 * the Blaster's position to the spring. The Blaster should have its axis body before the ghost is
 * built, since the rail made here hangs on it.
 */
#include "entities/BallWeapon.h"

#include <cstdio>

#include "config/GameGlobal.h"
#include "engine/Director.h"
#include "entities/Blaster.h"
#include "entities/LaserBlastWeapon.h"
#include "entities/LaserManager.h"

namespace qov {

namespace {

constexpr const char* kGhostFrame = "Blaster_Idle_0.png";
constexpr const char* kShieldFrame = "SHIELD_ANIMATION_0_0.png";
constexpr int kSpriteTag = 1;
constexpr int kSpriteZ = 10;
constexpr int kShieldZ = 11;
constexpr std::uint8_t kGhostOpacity = 128;
// Box2D divides the speed by 1 + step * damping, so with a step of 1/60 s a put-away ghost keeps
// about 3/8 of its speed per step and soon stops.
constexpr float kPutAwayDamping = 100.0f;
// The soft spring that trails the Blaster: capped at 50 times the ghost's
// weight, so it lags behind a fast drag and catches up when the Blaster stops.
constexpr float kFollowForcePerKg = 50.0f;
constexpr float kFollowFrequency = 5.0f;  // Hz
constexpr float kFollowDampingRatio = 0.7f;

}  // namespace

BallWeapon::BallWeapon(int index, Blaster* blaster, b2World* world, qe::Node* scene)
    : Weapon(world, scene, kSource_Blaster), m_pBlaster(blaster) {
    const GameGlobal& tuning = GameGlobal::inst();
    const qe::Size win = qe::Director::inst()->winSize();
    const float elevation = tuning.BlasterElevation.m_fValue;
    const qe::Point start(win.width * 0.5f, elevation);

    // Without a parent or the ghost's frame there is no sprite, and then no body or rail either;
    // the later methods therefore test each of these for null.
    m_pSprite = m_pParent ? qe::Sprite::createWithSpriteFrameName(kGhostFrame) : nullptr;
    m_pShieldSprite = m_pParent ? qe::Sprite::createWithSpriteFrameName(kShieldFrame) : nullptr;
    if (m_pShieldSprite) {
        m_pShieldSprite->setPosition(start);
        m_pShieldSprite->setTag(kSpriteTag);
        m_pShieldSprite->setScale(1.0f);
        m_pShieldSprite->setOpacity(kGhostOpacity);
        m_pShieldSprite->setVisible(false);
        m_pParent->addChild(m_pShieldSprite, kShieldZ);
    }
    if (m_pSprite) {
        m_pSprite->setPosition(start);
        m_pSprite->setTag(kSpriteTag);
        m_pSprite->setScale(1.0f);
        m_pSprite->setOpacity(kGhostOpacity);
        m_pParent->addChild(m_pSprite, kSpriteZ);

        b2BodyDef def = bodyDef(b2_dynamicBody, toMetres(start));
        def.fixedRotation = false;
        def.bullet = false;
        def.allowSleep = true;
        def.awake = true;
        def.enabled = true;
        def.gravityScale = 1.0f;
        m_pBody = m_pWorld ? m_pWorld->CreateBody(&def) : nullptr;
        if (m_pBody) {
            // A thin slab at the hull's height, as the Blaster's own hull.
            const qe::Size size = m_pSprite->contentSize();
            b2PolygonShape box;
            // SetAsBox takes half extents. For a frame 40 pixels tall the slab is 5 pixels high,
            // with its middle 16 pixels above the body's origin.
            box.SetAsBox(toMetres(size.width * 0.5f), toMetres(size.height / 16.0f),
                         b2Vec2(0.0f, toMetres(size.height / 2.5f)), 0.0f);
            const b2FixtureDef fixture = ballWeaponFixtureDef(&box);
            m_pFixture = m_pBody->CreateFixture(&fixture);
            m_fHalfWidth = toMetres(size.width * 0.5f);

            // Slides on the Blaster's axis, along the same line.
            b2Body* axis = m_pBlaster ? m_pBlaster->m_pAxisBody : nullptr;
            if (axis) {
                b2PrismaticJointDef slide;
                // A prismatic joint leaves one free direction, here x, and blocks rotation too, so
                // the ghost stays upright although its body may turn.
                slide.Initialize(m_pBody, axis, m_pBody->GetWorldCenter(), b2Vec2(1.0f, 0.0f));
                slide.enableLimit = false;
                slide.enableMotor = false;
                slide.collideConnected = true;
                m_pWorld->CreateJoint(&slide);
            }
        }
    }

    for (int pattern = 0; pattern < kPatternCount; ++pattern) {
        auto* pool = new LaserManager();
        pool->initWithSource(LaserManager::kEndless, kSource_BallWeapon, pattern, this, world, scene);
        m_pLaserManagers[pattern] = pool;  // holds its first reference
    }
    std::snprintf(m_szName, sizeof m_szName, "Ball_%d", index);
    m_iIndex = index;
}

BallWeapon::~BallWeapon() {
    for (LaserManager*& pool : m_pLaserManagers) {
        // Gives back the reference that new created. The pools were given this weapon as their
        // owner, so they are let go while it still exists.
        if (pool) pool->release();
        pool = nullptr;
    }
    if (m_pShieldSprite && m_pSpriteOwner) m_pSpriteOwner->removeChild(m_pShieldSprite, true);
    m_pShieldSprite = nullptr;
    // The follow joint goes with the body (the base destroys it); it is not
    // destroyed here, since the axis body may have taken it with it already.
    m_pFollowJoint = nullptr;
}

void BallWeapon::SetActive(bool on) {
    if (on) {
        const b2Body* blasterBody = m_pBlaster ? m_pBlaster->m_pBody : nullptr;
        if (m_pBody) {
            const float elevation = toMetres(GameGlobal::inst().BlasterElevation.m_fValue);
            // Without a Blaster body the ghost comes out where it already is, and no spring is
            // made below.
            const float x = blasterBody ? blasterBody->GetPosition().x : m_pBody->GetPosition().x;
            // Undoes kPutAwayDamping, which would otherwise hold the ghost back against the
            // spring.
            m_pBody->SetLinearDamping(0.0f);
            m_pBody->SetTransform(b2Vec2(x, elevation), 0.0f);
            if (m_pBody->GetType() != b2_staticBody) {
                m_pBody->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
                m_pBody->SetAngularVelocity(0.0f);
            }
            // Out again while already out: the old spring goes, so only one
            // ever pulls.
            if (m_pFollowJoint) {
                m_pWorld->DestroyJoint(m_pFollowJoint);
                m_pFollowJoint = nullptr;
            }
            b2Body* axis = m_pBlaster ? m_pBlaster->m_pAxisBody : nullptr;
            if (axis && blasterBody) {
                b2MouseJointDef follow;
                follow.bodyA = axis;
                follow.bodyB = m_pBody;
                // Box2D takes the first target as the point on the ghost that the spring holds.
                // The body was moved to the Blaster's x above, so that point lies at the ghost's
                // own centre line; joined before the move, the ghost would trail with a fixed
                // sideways offset.
                follow.target = blasterBody->GetPosition();
                follow.maxForce = kFollowForcePerKg * m_pBody->GetMass();
                b2LinearStiffness(follow.stiffness, follow.damping, kFollowFrequency, kFollowDampingRatio, follow.bodyA,
                                  follow.bodyB);
                follow.collideConnected = true;
                m_pFollowJoint = static_cast<b2MouseJoint*>(m_pWorld->CreateJoint(&follow));
            }
        }
        if (m_pShieldSprite) m_pShieldSprite->setVisible(true);
        // Pattern 0 alone is upgraded as well as fired, and this happens on each call that brings
        // the ghost out, even if it is out already.
        if (LaserManager* zapper = m_pLaserManagers[0]) {
            zapper->Fire();
            zapper->Upgrade();
        }
        if (m_pLaserManagers[1]) m_pLaserManagers[1]->Fire();
        if (m_pLaserManagers[2]) m_pLaserManagers[2]->Fire();
        Weapon::SetActive(true);
        return;
    }

    // The spring goes first, so the Blaster no longer drags the ghost while the damping brings it
    // to rest. Its null pointer also tells tick to stop steering.
    if (m_pFollowJoint) {
        m_pWorld->DestroyJoint(m_pFollowJoint);
        m_pFollowJoint = nullptr;
    }
    if (m_pShieldSprite) m_pShieldSprite->setVisible(false);
    if (m_pBody) m_pBody->SetLinearDamping(kPutAwayDamping);
    for (LaserManager* pool : m_pLaserManagers)
        if (pool) pool->StopFireing();
    Weapon::SetActive(false);
}

void BallWeapon::tick(float dt) {
    // The base runs first so that the shield copies the sprite's position and rotation as they
    // stand after this tick.
    PhysicsEntity::tick(dt);
    if (m_pShieldSprite && m_pSprite) {
        m_pShieldSprite->setPosition(m_pSprite->position());
        m_pShieldSprite->setRotation(m_pSprite->rotation());
    }
    // A mouse joint pulls toward a fixed point, so the target has to be moved each tick; a changed
    // target also wakes a sleeping body.
    if (m_pFollowJoint && m_pBlaster && m_pBlaster->m_pBody)
        m_pFollowJoint->SetTarget(m_pBlaster->m_pBody->GetPosition());
    // The pools are updated while the ghost is put away too, not just while it fires.
    for (LaserManager* pool : m_pLaserManagers)
        if (pool) pool->Update(dt);
}

void BallWeapon::returnTo(int pattern, Weapon* bolt) {
    // Only patterns 0 to 2 index the array; a bolt handed in with pattern 3 or -1 is ignored.
    if (!bolt || pattern < 0 || pattern >= kPatternCount || !m_pLaserManagers[pattern]) return;
    m_pLaserManagers[pattern]->LaserDestroyed(bolt->IsLaser());
}

}  // namespace qov
