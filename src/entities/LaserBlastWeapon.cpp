/*
 * Fires a straight-flying bolt that can be used again. The constructor builds the sprite and its
 * physics box once; after that SetActive alone drives it. Switching on moves the body to its
 * owner, clears old motion and gives one impulse taken from the type, while switching off brakes
 * it where it is. Without a sprite there is no body, so later steps check for both.
 */
#include "entities/LaserBlastWeapon.h"

#include <cstdio>

#include "config/GameGlobal.h"
#include "engine/Director.h"
#include "engine/Sprite.h"

namespace qov {

namespace {

constexpr const char* kBoltFrame = "BLASTER_BULLET_ORANGE.png";
constexpr int kSpriteTag = 1;
constexpr int kSpriteZ = 15;
constexpr std::uint8_t kOpacity = 192;
constexpr std::uint8_t kGhostOpacity = 96;  // bolts of the translucent Ghost Blaster
constexpr float kParkedDamping = 100.0f;

}  // namespace

// Start offset in owner half widths, then in metres, then the impulse. Left and right mirror each
// other, and each sideways push points inward, so a pair crosses: Spread_Right starts 0.05 right
// of centre and heads left.
LaserBlastWeapon::Launch LaserBlastWeapon::LaunchFor(eType type) {
    switch (type) {
        case kLaser_Tip_Right: return {0.9f, 0.0f, b2Vec2(-0.05f, 2.0f)};
        case kLaser_Tip_Left: return {-0.9f, 0.0f, b2Vec2(0.05f, 2.0f)};
        case kLaser_Centre_Right: return {0.0f, 0.05f, b2Vec2(-0.025f, 2.5f)};
        case kLaser_Centre_Left: return {0.0f, -0.05f, b2Vec2(0.025f, 2.5f)};
        case kLaser_Spread_Right: return {0.0f, 0.05f, b2Vec2(-0.525f, 1.3f)};
        case kLaser_Spread_Left: return {0.0f, -0.05f, b2Vec2(0.525f, 1.3f)};
    }
    return {0.0f, 0.0f, b2Vec2(0.0f, 2.0f)};
}

LaserBlastWeapon::LaserBlastWeapon(int index, eType type, PhysicsEntity* owner, b2World* world, qe::Node* parent,
                                   Weapon::eSource source)
    : Weapon(world, parent, source), m_pOwner(owner), m_eType(type) {
    const GameGlobal& tuning = GameGlobal::inst();
    const qe::Size win = qe::Director::inst()->winSize();
    const qe::Point start(win.width * 0.5f, tuning.BlasterBallOffset.m_fValue + tuning.BlasterElevation.m_fValue);

    m_pSprite = m_pParent ? qe::Sprite::createWithSpriteFrameName(kBoltFrame) : nullptr;
    if (m_pSprite) {
        m_pSprite->setPosition(start);
        m_pSprite->setTag(kSpriteTag);
        m_pSprite->setOpacity(source == kSource_BallWeapon ? kGhostOpacity : kOpacity);
        m_pParent->addChild(m_pSprite, kSpriteZ);

        createSpriteBox(toMetres(start), FixtureKind::LaserBolt);
    }
    std::snprintf(m_szName, sizeof m_szName, "Laser_%d", index);
    m_iIndex = index;
    m_bIdleWhileDisabled = true;  // SetActive hides the sprite with the body
}

void LaserBlastWeapon::SetActive(bool on) {
    if (!on) {
        // Parked where it is, held still until it is fired again.
        if (m_pBody) m_pBody->SetLinearDamping(kParkedDamping);
        Weapon::SetActive(false);
        return;
    }
    if (m_pBody) {
        const Launch launch = LaunchFor(m_eType);
        // With no owner the half width counts as 0 and the bolt starts from its own last x.
        const float halfWidth = m_pOwner ? m_pOwner->m_fHalfWidth : 0.0f;
        const b2Body* ownerBody = m_pOwner ? m_pOwner->m_pBody : nullptr;
        const float ownerX = ownerBody ? ownerBody->GetPosition().x : m_pBody->GetPosition().x;
        // For an owner at x = 5 with half width 1, Tip_Left gives 5 - 0.9 + 0 = 4.1.
        const float x = ownerX + launch.m_fHalfWidths * halfWidth + launch.m_fOffset;
        // Undoes the parking brake, which would otherwise stop the bolt soon after launch.
        m_pBody->SetLinearDamping(0.0f);
        m_pBody->SetTransform(b2Vec2(x, toMetres(GameGlobal::inst().BlasterElevation.m_fValue)), 0.0f);
        // An impulse adds to the present velocity, so leftover speed would change the launch.
        if (m_pBody->GetType() != b2_staticBody) m_pBody->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        if (m_pBody->GetType() == b2_dynamicBody) {
            m_pBody->SetAwake(true);
            m_pBody->ApplyLinearImpulse(launch.m_vImpulse, m_pBody->GetWorldCenter(), true);
        }
    }
    // Comes last, so the base class activates a bolt already in place.
    Weapon::SetActive(true);
}

void LaserBlastWeapon::SetColour(const qe::Color3B& colour) {
    if (m_pSprite) m_pSprite->setColor(colour);
}

void LaserBlastWeapon::tick(float dt) { PhysicsEntity::tick(dt); }

}  // namespace qov
