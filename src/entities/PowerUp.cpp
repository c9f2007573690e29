/*
 * Moves one pick-up between parked and released: SetActive prepares the Box2D body and records the
 * wish in m_bActive, and the next tick enables the body and shows the sprite. The constructor
 * makes a body only when it got a sprite, so the other methods check both for null. Parking takes
 * effect at once, while a release waits for the tick.
 */
#include "entities/PowerUp.h"

#include "config/GameGlobal.h"
#include "engine/Director.h"
#include "engine/Sprite.h"

namespace qov {

namespace {

constexpr int kSpriteTag = 1;
constexpr int kSpriteZ = 10;
constexpr float kDriftImpulse = -0.5f;  // N s, straight down
constexpr float kParkedDamping = 100.0f;

}  // namespace

std::string PowerUp::GetFileForType(ePowerUpTypes type) {
    const int index = static_cast<int>(type);
    // An index outside the table gives an empty name, which the constructor takes as no sprite; 3
    // gives "SPREAD_PICKUP_1.png".
    if (index < 0 || index >= kTypeCount) return {};
    return m_strNames[static_cast<std::size_t>(index)];
}

PowerUp::PowerUp(ePowerUpTypes type, b2World* world, qe::Node* parent) : PhysicsEntity(world, parent), m_eType(type) {
    const GameGlobal& tuning = GameGlobal::inst();
    const qe::Size win = qe::Director::inst()->winSize();
    const qe::Point start(win.width * 0.5f, tuning.BlasterBallOffset.m_fValue + tuning.BlasterElevation.m_fValue);

    const std::string frame = GetFileForType(type);
    m_pSprite = (m_pParent && !frame.empty()) ? qe::Sprite::createWithSpriteFrameName(frame) : nullptr;
    if (m_pSprite) {
        m_pSprite->setPosition(start);
        m_pSprite->setTag(kSpriteTag);
        m_pParent->addChild(m_pSprite, kSpriteZ);

        createSpriteBox(toMetres(start), FixtureKind::PowerUp);
    }
    m_bActive = true;
}

PowerUp::~PowerUp() = default;

void PowerUp::SetActive(bool on, b2Vec2 position) {
    m_bActive = on;
    if (!on) {
        if (m_pBody) {
            m_pBody->SetLinearDamping(kParkedDamping);
            m_pBody->SetEnabled(false);
        }
        if (m_pSprite) m_pSprite->setVisible(false);
        return;
    }
    if (!m_pBody) return;
    m_pBody->SetLinearDamping(0.0f);
    m_pBody->SetTransform(position, 0.0f);
    // Without this the drift impulse would add to the speed left from the previous release.
    if (m_pBody->GetType() != b2_staticBody) m_pBody->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    if (m_pBody->GetType() == b2_dynamicBody) {
        m_pBody->SetAwake(true);
        m_pBody->ApplyLinearImpulse(b2Vec2(0.0f, kDriftImpulse), m_pBody->GetWorldCenter(), true);
    }
    // It enters the world on the next tick, never inside a step or the
    // contact walk that released it.
}

void PowerUp::tick(float dt) {
    PhysicsEntity::tick(dt);
    // Parking clears m_bActive, so a release parked again before its tick stays out of the world.
    if (m_bActive && m_pBody && !m_pBody->IsEnabled()) {
        m_pBody->SetEnabled(true);
        if (m_pSprite) m_pSprite->setVisible(true);
    }
}

}  // namespace qov
