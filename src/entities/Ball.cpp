#include "entities/Ball.h"

#include <cmath>

#include "config/GameGlobal.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "entities/Blaster.h"

namespace qov {

namespace {

// The ball art's width in points, for the fixture when the frame is missing.
constexpr float kFallbackWidth = 10.0f;
constexpr float kFrameDelay = 0.1f;  // seconds per frame
// m/s: a speed along an axis below this has no direction of its own (it is
// what a wall leaves of a stopped component); Box2D's sleep tolerance.
constexpr float kNoMotion = b2_linearSleepTolerance;

// +1 or -1: the sign of a component, or, when it has none, the way toward
// the field's middle along that axis.
float wayOf(float component, float position, float middle) {
    if (std::fabs(component) >= kNoMotion) return component > 0.0f ? 1.0f : -1.0f;
    return position < middle ? 1.0f : -1.0f;
}

}  // namespace

Ball::Ball(b2World* world, qe::Node* parent)
    : PhysicsEntity(world, parent), m_winSize(qe::Director::inst()->winSize()) {
    GameGlobal& g = GameGlobal::inst();
    const qe::Size win = m_winSize;
    const qe::Point home(win.width / 2.0f, g.BlasterBallOffset.m_fValue + g.BlasterElevation.m_fValue);

    const FrameList glow = makeFrameList("SPHERE_%d_10x10.png", 0, 3);
    m_pSprite = placeSprite(qe::Sprite::createWithSpriteFrameName("SPHERE_0_10x10.png"), m_pParent, home, 18, 1);
    if (m_pSprite) m_pSprite->runAction(createAnimation("ballglow", kFrameDelay, glow).get());

    const float width = m_pSprite ? m_pSprite->contentSize().width : kFallbackWidth;
    if (m_pWorld) {
        b2BodyDef def = bodyDef(b2_dynamicBody, toMetres(home));
        def.fixedRotation = true;
        def.linearDamping = 0.0f;
        def.angularDamping = 0.0f;
        m_pBody = m_pWorld->CreateBody(&def);

        b2CircleShape circle;
        circle.m_radius = toMetres(width / 2.0f);
        const b2FixtureDef fixture = ballFixtureDef(&circle);
        m_pFixture = m_pBody->CreateFixture(&fixture);
    }

    const FrameList lightning = makeFrameList("SPHERE_LIGHTNING_%d.png", 0, 4);
    const qe::Point at = m_pSprite ? m_pSprite->position() : home;
    m_pLightningSprite =
        placeSprite(qe::Sprite::createWithSpriteFrameName("SPHERE_LIGHTNING_0.png"), m_pParent, at, 11);
    if (m_pLightningSprite)
        m_pLightningSprite->runAction(createAnimation("balllightning", kFrameDelay, lightning).get());
}

// The lightning stays with its parent until the scene goes.
Ball::~Ball() = default;

void Ball::tick(float dt) {
    PhysicsEntity::tick(dt);
    if (m_pLightningSprite && m_pSprite) m_pLightningSprite->setPosition(m_pSprite->position());
    if (!m_pBody) return;

    const b2Vec2 v = m_pBody->GetLinearVelocity();
    const float speed = v.Length();
    const float maxSpeed = GameGlobal::inst().Max_Ball_Speed.m_fValue;
    if (speed > maxSpeed) {
        m_pBody->SetLinearVelocity((maxSpeed / speed) * v);
        m_pBody->SetAwake(true);
    } else {
        m_pBody->SetLinearDamping(0.0f);
    }
    keepInPlay();
}

// Box2D stops a normal speed under 1 m/s dead at a wall (its restitution
// threshold) instead of bouncing it. A ball that meets a wall slowly leaves
// it running exactly along it: straight up and down beside a side wall,
// flat under the top, or at rest in a corner, where it falls asleep.
// Nothing brings it back. So a free ball keeps a least speed and a least
// share of it up or down; beside a side wall, in the strip no enemy can
// enter (kEnemy_Edge_Offset), also a least share sideways. Elsewhere a
// ball may still go straight up: enemies cross its path. A component that
// a wall has stopped restarts toward the field's middle. Ordinary flight is
// left alone; docked (on its joints) the ball goes with the Blaster.
void Ball::keepInPlay() {
    if (m_pBody->GetType() != b2_dynamicBody || m_pBody->GetJointList()) return;

    b2Vec2 v = m_pBody->GetLinearVelocity();
    const b2Vec2 at = m_pBody->GetPosition();
    const float width = toMetres(m_winSize.width);
    const float wayX = wayOf(v.x, at.x, width * 0.5f);
    const float wayY = wayOf(v.y, at.y, toMetres(m_winSize.height * 0.5f));
    const float strip = toMetres(GameGlobal::inst().kEnemy_Edge_Offset.m_fValue * 0.5f);
    const bool besideWall = at.x < strip || at.x > width - strip;

    float speed = v.Length();
    const b2Vec2 before = v;
    if (speed < kMinSpeed) {
        if (speed < kNoMotion) {
            v.Set(wayX, wayY);
            speed = v.Length();
        }
        v *= kMinSpeed / speed;
        speed = kMinSpeed;
    }
    // The two floors cannot both bite: their shares squared sum to less
    // than one. The other component gives up what the floor takes, so the
    // speed stays.
    const float minX = besideWall ? kMinHorizontalShare * speed : 0.0f;
    const float minY = kMinVerticalShare * speed;
    if (std::fabs(v.x) < minX) {
        v.x = wayX * minX;
        v.y = wayY * std::sqrt(speed * speed - minX * minX);
    } else if (std::fabs(v.y) < minY) {
        v.y = wayY * minY;
        v.x = wayX * std::sqrt(speed * speed - minY * minY);
    }
    if (v.x != before.x || v.y != before.y) m_pBody->SetLinearVelocity(v);  // wakes a sleeping ball
}

}  // namespace qov
