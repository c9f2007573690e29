// Enemy bullets: parked, launched once, parked again.

#include <gtest/gtest.h>

#include "entities/Projectile.h"
#include "support/PlayfieldFixture.h"

using namespace qov;

namespace {

using ProjectileTest = pf::PlayfieldTest;

// Parked means disabled, at rest and outside the field: -3.125 m * 32 is -100 points on both axes.
void expectParked(const Projectile& p) {
    EXPECT_TRUE(p.isIdle());
    EXPECT_FALSE(p.m_pBody->IsEnabled());
    EXPECT_FLOAT_EQ(p.m_pBody->GetPosition().x, -3.125f);
    EXPECT_FLOAT_EQ(p.m_pBody->GetPosition().y, -3.125f);
    EXPECT_EQ(p.m_pBody->GetLinearVelocity().Length(), 0.0f);
}

TEST_F(ProjectileTest, StartsParkedAsAnIdleSensor) {
    Projectile p(m_pWorld.get(), m_pScene, "WHITE_8X8_ENMY_BULLET.png");
    ASSERT_NE(p.m_pSprite, nullptr);
    EXPECT_EQ(p.m_pSprite->tag(), 3);
    EXPECT_EQ(p.m_pSprite->position(), qe::Point(-100.0f, -100.0f));
    expectParked(p);
    EXPECT_EQ(PhysicsEntity::fromBody(p.m_pBody), &p);
    EXPECT_EQ(p.m_pBody->GetType(), b2_dynamicBody);
    EXPECT_FALSE(p.m_pBody->IsFixedRotation());
    EXPECT_TRUE(p.m_pFixture->IsSensor());
    EXPECT_EQ(p.m_pFixture->GetFilterData().categoryBits, kCat_Projectile);
    EXPECT_EQ(p.m_pFixture->GetFilterData().maskBits, 0xFFA5);
    EXPECT_FLOAT_EQ(p.m_pFixture->GetDensity(), 5.0f);
    // Half of the 8 x 8 point frame.
    EXPECT_FLOAT_EQ(p.m_pBody->GetMass(), 5.0f * (8.0f / 32.0f) * (8.0f / 32.0f));
    EXPECT_EQ(p.m_fSpeed, 50.0f);
    EXPECT_EQ(p.m_fDamage, 1.0f);
    EXPECT_EQ(p.m_vTarget.Length(), 0.0f);
}

// The zero vector that m_vTarget starts with counts as no target, so launch leaves the bullet
// parked.
TEST_F(ProjectileTest, WithoutATargetLaunchDoesNothing) {
    Projectile p(m_pWorld.get(), m_pScene, "WHITE_8X8_ENMY_BULLET.png");
    p.launch({100.0f, 200.0f});
    expectParked(p);
}

TEST_F(ProjectileTest, LaunchGivesSpeedOverFiftyAlongTheAimAndIgnoresARelaunch) {
    // In the second row the start is (5, 2) m and the target (8, 6), a difference of (3, 4) with
    // length 5, hence the direction (0.6, 0.8).
    const struct {
        float speed;
        b2Vec2 target;
        qe::Point from;
        b2Vec2 direction;
    } cases[] = {
        {40.0f, {7.5f, 2.5f}, {240.0f, 240.0f}, {0.0f, -1.0f}},  // 0.8 N s straight down
        {50.0f, {8.0f, 6.0f}, {160.0f, 64.0f}, {0.6f, 0.8f}},
    };
    for (const auto& c : cases) {
        Projectile p(m_pWorld.get(), m_pScene, "WHITE_8X8_ENMY_BULLET.png");
        p.m_fSpeed = c.speed;
        p.m_vTarget = c.target;
        p.launch(c.from);
        EXPECT_TRUE(p.m_pBody->IsEnabled());
        EXPECT_FALSE(p.isIdle());
        EXPECT_FLOAT_EQ(p.m_pBody->GetPosition().x, c.from.x / 32.0f);
        EXPECT_FLOAT_EQ(p.m_pBody->GetPosition().y, c.from.y / 32.0f);
        // m_fSpeed sets an impulse, not a velocity, so the mass is multiplied back in. A value of
        // 50 gives 1 N s, which moves 0.3125 kg at 3.2 m/s.
        const b2Vec2 impulse = p.m_pBody->GetMass() * p.m_pBody->GetLinearVelocity();
        EXPECT_NEAR(impulse.x, c.speed / 50.0f * c.direction.x, 1e-5f);
        EXPECT_NEAR(impulse.y, c.speed / 50.0f * c.direction.y, 1e-5f);

        // After ten steps the bullet is clear of its start, and the new target and start point
        // differ as well, so a relaunch that took effect would change the exact values compared
        // below.
        stepWorld(10);
        const b2Vec2 at = p.m_pBody->GetPosition();
        const b2Vec2 v = p.m_pBody->GetLinearVelocity();
        p.m_vTarget = b2Vec2(0.0f, 9.0f);
        p.launch({10.0f, 10.0f});  // in flight: ignored
        EXPECT_EQ(p.m_pBody->GetPosition(), at);
        EXPECT_EQ(p.m_pBody->GetLinearVelocity(), v);

        p.tick(kStep);
        EXPECT_FLOAT_EQ(p.m_pSprite->position().x, at.x * 32.0f);
        p.sleep();
        expectParked(p);
        // The tick still copies the position of a disabled body, so the sprite ends up off the
        // field too.
        p.tick(kStep);
        EXPECT_EQ(p.m_pSprite->position(), qe::Point(-100.0f, -100.0f));
        p.sleep();  // already idle: stays so
        expectParked(p);
    }
}

// 160 points are 5 m, so start and target coincide and the aim has no direction. The bullet still
// counts as launched. A division by the zero length would give NaN, which fails the comparison as
// well.
TEST_F(ProjectileTest, TargetOnTheStartPointBarelyMoves) {
    Projectile p(m_pWorld.get(), m_pScene, "WHITE_8X8_ENMY_BULLET.png");
    p.m_vTarget = b2Vec2(5.0f, 5.0f);
    p.launch({160.0f, 160.0f});
    EXPECT_FALSE(p.isIdle());
    EXPECT_LT(p.m_pBody->GetLinearVelocity().Length(), 1e-4f);
}

// Without a frame there is no sprite, but the body is still made, so launch, tick and sleep must
// all run with a null m_pSprite.
TEST_F(ProjectileTest, MissingFrameStillMakesAWorkingBullet) {
    Projectile p(m_pWorld.get(), m_pScene, "NO_SUCH_BULLET.png");
    EXPECT_EQ(p.m_pSprite, nullptr);
    p.m_vTarget = b2Vec2(5.0f, 9.0f);
    p.launch({160.0f, 160.0f});
    EXPECT_FALSE(p.isIdle());
    p.tick(kStep);
    p.sleep();
    EXPECT_TRUE(p.isIdle());
}

}  // namespace
