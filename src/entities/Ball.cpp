#include "entities/Ball.h"

#include "config/GameGlobal.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "entities/Blaster.h"

namespace {

// The ball art's width in points, for the fixture when the frame is missing.
constexpr float kFallbackWidth = 10.0f;
constexpr float kFrameDelay = 0.1f;  // seconds per frame

}  // namespace

Ball::Ball(b2World* world, qe::Node* parent) : PhysicsEntity(world, parent) {
    GameGlobal& g = GameGlobal::inst();
    const qe::Size win = qe::Director::inst()->winSize();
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
    m_pLightningSprite = placeSprite(qe::Sprite::createWithSpriteFrameName("SPHERE_LIGHTNING_0.png"), m_pParent, at, 11);
    if (m_pLightningSprite) m_pLightningSprite->runAction(createAnimation("balllightning", kFrameDelay, lightning).get());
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
}
