// Power-ups: their frames, release on the next tick, drifting, parking and
// bouncing off the hull, the walls and each other.

#include <gtest/gtest.h>

#include <memory>

#include "config/GameGlobal.h"
#include "engine/SpriteFrameCache.h"
#include "entities/Blaster.h"
#include "entities/PowerUp.h"
#include "entities/WorldBounds.h"
#include "support/PlayfieldFixture.h"
#include "support/TestSupport.h"

using namespace qov;

namespace {

class PowerUpTest : public pf::PlayfieldTest {
protected:
    // The constructor leaves a power-up active with its body enabled, so it is parked here before
    // a test sees it. Tests that call this choose for themselves when the release happens.
    std::unique_ptr<PowerUp> make(PowerUp::ePowerUpTypes type = PowerUp::kType_Dart) {
        auto p = std::make_unique<PowerUp>(type, &m_world, m_pLayer.get());
        p->SetActive(false, b2Vec2(0.0f, 0.0f));
        return p;
    }
};

TEST_F(PowerUpTest, EachTypeHasItsFrame) {
    const char* names[] = {"DART_PICKUP_1.png", "BULLETS_PICKUP_1.png", "LASER_PICKUP_1.png", "SPREAD_PICKUP_1.png",
                           "MULTISPHERE_PICKUP_1.png"};
    // The cast makes the order of the names follow the enum values 0 to 4, so a reordered enum
    // fails here. The values 5 and -1 after the loop lie just outside the range on either side.
    for (int t = 0; t < 5; ++t) {
        const auto type = static_cast<PowerUp::ePowerUpTypes>(t);
        EXPECT_EQ(PowerUp::GetFileForType(type), names[t]);
        PowerUp p(type, &m_world, m_pLayer.get());
        ASSERT_NE(p.m_pSprite, nullptr);
        EXPECT_TRUE(p.m_pSprite->isFrameDisplayed(qe::SpriteFrameCache::inst()->findSpriteFrame(names[t])));
    }
    EXPECT_EQ(PowerUp::GetFileForType(static_cast<PowerUp::ePowerUpTypes>(5)), "");
    EXPECT_EQ(PowerUp::GetFileForType(static_cast<PowerUp::ePowerUpTypes>(-1)), "");
}

TEST_F(PowerUpTest, IsBuiltActiveAtTheBallsDockingPoint) {
    PowerUp p(PowerUp::kType_Laser, &m_world, m_pLayer.get());
    EXPECT_TRUE(p.m_bActive);
    EXPECT_EQ(p.m_eType, PowerUp::kType_Laser);
    EXPECT_EQ(p.m_pSprite->position(), qe::Point(240.0f, 105.0f));
    EXPECT_EQ(p.m_pSprite->tag(), 1);
    EXPECT_EQ(p.m_pSprite->zOrder(), 10);
    // The same place as the sprite at 32 points to a unit: 7.5 * 32 = 240 and 3.28125 * 32 = 105.
    EXPECT_EQ(p.m_pBody->GetPosition(), b2Vec2(7.5f, 105.0f / 32.0f));
    EXPECT_TRUE(p.m_pBody->IsEnabled());
    EXPECT_TRUE(p.m_pBody->IsFixedRotation());
    const b2Filter filter = p.m_pFixture->GetFilterData();
    EXPECT_EQ(filter.categoryBits, 0x0100);
    // The mask contains the power-up's own category bit 0x0100, so the filter lets two power-ups
    // collide with each other.
    EXPECT_EQ(filter.maskBits, 0xFD23);
    EXPECT_FALSE(p.m_pFixture->IsSensor());
    // Box2D takes the larger restitution of the two fixtures, so a value above 1 gives a bounce
    // that is faster than the approach. With zero friction the mixed friction is zero too, and
    // sliding contact takes no speed away.
    EXPECT_FLOAT_EQ(p.m_pFixture->GetRestitution(), 1.1f);
    EXPECT_FLOAT_EQ(p.m_pFixture->GetFriction(), 0.0f);
    // 16 points are 0.5 units, so the area is 0.5 * 0.5 = 0.25 and density 1 makes that the mass.
    EXPECT_NEAR(p.m_pBody->GetMass(), 0.25f, 1e-6);  // 16 x 16 points, density 1
}

TEST_F(PowerUpTest, ReleaseTakesEffectOnTheNextTick) {
    auto p = make();
    EXPECT_FALSE(p->m_bActive);
    EXPECT_FALSE(p->m_pBody->IsEnabled());
    EXPECT_FALSE(p->m_pSprite->isVisible());
    EXPECT_FLOAT_EQ(p->m_pBody->GetLinearDamping(), 100.0f);

    // The flag, position, damping and velocity change inside the call. Enabling the body and
    // showing the sprite are left to tick().
    p->SetActive(true, b2Vec2(5.0f, 7.0f));
    EXPECT_TRUE(p->m_bActive);
    EXPECT_FALSE(p->m_pBody->IsEnabled()) << "not inside the step or the contact walk that released it";
    EXPECT_FALSE(p->m_pSprite->isVisible());
    EXPECT_EQ(p->m_pBody->GetPosition(), b2Vec2(5.0f, 7.0f));
    EXPECT_FLOAT_EQ(p->m_pBody->GetLinearDamping(), 0.0f);
    // An impulse of 0.5 on a mass of 0.25 gives 2 units a second downward.
    EXPECT_NEAR(p->m_pBody->GetLinearVelocity().y, -0.5f / p->m_pBody->GetMass(), 1e-5);
    EXPECT_FLOAT_EQ(p->m_pBody->GetLinearVelocity().x, 0.0f);

    p->tick(kDt);
    EXPECT_TRUE(p->m_pBody->IsEnabled());
    EXPECT_TRUE(p->m_pSprite->isVisible());
    // The tick also brings the sprite to the body: 5 * 32 = 160 and 7 * 32 = 224.
    EXPECT_EQ(p->m_pSprite->position(), qe::Point(160.0f, 224.0f));
}

TEST_F(PowerUpTest, ParkingIsAtOnceEvenInTheFrameOfARelease) {
    auto p = make();
    p->SetActive(true, b2Vec2(5.0f, 7.0f));
    p->SetActive(false, b2Vec2(1.0f, 1.0f));
    // The release before it was still pending, so this tick would enable the body if parking had
    // not cancelled it.
    p->tick(kDt);
    EXPECT_FALSE(p->m_bActive);
    EXPECT_FALSE(p->m_pBody->IsEnabled());
    EXPECT_FALSE(p->m_pSprite->isVisible());
    EXPECT_EQ(p->m_pBody->GetPosition(), b2Vec2(5.0f, 7.0f)) << "the park position is not used";

    // In play, parking takes it out of the world at once.
    p->SetActive(true, b2Vec2(5.0f, 7.0f));
    step(5);
    ASSERT_TRUE(p->m_pBody->IsEnabled());
    p->SetActive(false, b2Vec2(0.0f, 0.0f));
    EXPECT_FALSE(p->m_pBody->IsEnabled());
    EXPECT_FALSE(p->m_pSprite->isVisible());
    EXPECT_FLOAT_EQ(p->m_pBody->GetLinearDamping(), 100.0f);
}

TEST_F(PowerUpTest, DriftsStraightDownAtASteadySpeed) {
    auto p = make();
    p->SetActive(true, b2Vec2(5.0f, 8.0f));
    step(61);  // the first tick lets it in; then one second of drifting
    const float speed = 0.5f / p->m_pBody->GetMass();
    // At 2 units a second the body should be near 8 - 2 = 6. The tolerance of 0.05 is wider than
    // one step of travel, 2 / 60 = 0.033, so it does not matter whether the first step already
    // moves it.
    EXPECT_NEAR(p->m_pBody->GetPosition().y, 8.0f - speed * 1.0f, 0.05f);
    EXPECT_FLOAT_EQ(p->m_pBody->GetPosition().x, 5.0f);
    EXPECT_NEAR(p->m_pSprite->position().y, p->m_pBody->GetPosition().y * 32.0f, 1e-3);
}

TEST_F(PowerUpTest, BouncesOffTheHullAndTheSideWallsAndFallsThroughTheBottom) {
    WorldBounds bounds(&m_world, m_pLayer.get());
    Blaster blaster(&m_world, m_pLayer.get(), nullptr);
    blaster.LockToBodyAndAxis(bounds.m_pBody, b2Vec2(1.0f, 0.0f));

    // Over the Blaster: down onto the hull, and back up.
    auto overHull = make(PowerUp::kType_Dart);
    overHull->SetActive(true, b2Vec2(blaster.m_pBody->GetPosition().x, 5.0f));
    bool bounced = false;
    for (int i = 0; i < 120 && !bounced; ++i) {
        step();
        // The world has no gravity and the release pushes downward, so an upward velocity can only
        // come from a contact.
        bounced = overHull->m_pBody->GetLinearVelocity().y > 0.0f;
    }
    EXPECT_TRUE(bounced);
    EXPECT_GT(overHull->m_pBody->GetPosition().y, blaster.m_pBody->GetPosition().y);

    // Toward the right wall: back off it.
    auto sideways = make(PowerUp::kType_Bullets);
    sideways->SetActive(true, b2Vec2(14.0f, 8.0f));
    step();
    // A release gives no sideways speed, so it is set by hand once the power-up is in play. The
    // window's right edge is at 480 / 32 = 15 units, one unit from the start.
    sideways->m_pBody->SetLinearVelocity(b2Vec2(4.0f, -0.5f));
    bool offWall = false;
    for (int i = 0; i < 60 && !offWall; ++i) {
        step();
        offWall = sideways->m_pBody->GetLinearVelocity().x < 0.0f;
    }
    EXPECT_TRUE(offWall);
    EXPECT_LT(sideways->m_pBody->GetPosition().x, 15.0f);

    // Away from the Blaster: through the bottom edge, which is a sensor.
    auto falling = make(PowerUp::kType_Laser);
    // From y = 1 at 2 units a second, one second is enough to end near -1. A sensor reports
    // contact but does not push back.
    falling->SetActive(true, b2Vec2(1.5f, 1.0f));
    step(60);
    EXPECT_LT(falling->m_pBody->GetPosition().y, 0.0f);
}

TEST_F(PowerUpTest, TwoPowerUpsBounceOffEachOther) {
    auto left = make(PowerUp::kType_Spread);
    auto right = make(PowerUp::kType_MultiSphere);
    left->SetActive(true, b2Vec2(5.0f, 6.0f));
    right->SetActive(true, b2Vec2(7.0f, 6.0f));
    step();
    // Both now move level and head on. The centres are 2 units apart and each box is 0.5 wide, so
    // a gap of 1.5 closes at 6 units a second in about 15 steps, half of the 30 that follow.
    left->m_pBody->SetLinearVelocity(b2Vec2(3.0f, 0.0f));
    right->m_pBody->SetLinearVelocity(b2Vec2(-3.0f, 0.0f));
    step(30);
    EXPECT_LT(left->m_pBody->GetLinearVelocity().x, 0.0f);
    EXPECT_GT(right->m_pBody->GetLinearVelocity().x, 0.0f);
    // Still in their first order, so they turned back and did not pass through each other.
    EXPECT_LT(left->m_pBody->GetPosition().x, right->m_pBody->GetPosition().x);
}

TEST_F(PowerUpTest, MissingFrameGivesAPowerUpThatDoesNothing) {
    qt::LogCapture quiet;
    // Type 9 has no frame, so neither sprite nor body is made. The calls below must cope with both
    // pointers being null.
    PowerUp p(static_cast<PowerUp::ePowerUpTypes>(9), &m_world, m_pLayer.get());
    EXPECT_EQ(p.m_pSprite, nullptr);
    EXPECT_EQ(p.m_pBody, nullptr);
    p.SetActive(true, b2Vec2(1.0f, 1.0f));
    p.tick(kDt);
    p.SetActive(false, b2Vec2(0.0f, 0.0f));
    EXPECT_FALSE(p.m_bActive);
}

}  // namespace
