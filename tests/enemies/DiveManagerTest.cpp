// The dive state machine on a real enemy in a zero-gravity world, at 1/60 s.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "enemies/DiveManager.h"
#include "enemies/Enemy.h"
#include "enemies/EnemySprites.h"
#include "engine/Maths.h"
#include "engine/Rand48.h"
#include "support/PlayfieldFixture.h"

using namespace qov;

namespace {

// Drives an enemy's DiveManager through idle, shake, attack, hover and return, checking timers,
// velocities and angles at each change. Tests either enter a state with SetState and call Process
// frame by frame, or let the enemy's own tick and moveEnemy start the dive. Process only steers
// the body, so the tests that need the enemy to travel also step m_world, which the enemy shares
// with the target it dives at. Loops that wait for a state carry a frame limit, so a state that
// never ends fails the test instead of hanging it.
class DiveManagerTest : public pf::EnemyFieldTest {
protected:
    // An enemy resting on the field at `position` (metres), done entering.
    std::unique_ptr<Enemy> makeEnemy(int mode, const b2Vec2& position) {
        auto enemy = std::make_unique<Enemy>(&m_world, m_pLayer.get(), m_pLayer.get(), m_sprites.getDataForType(kBlue1),
                                             false, m_pTarget.get(), nullptr);
        enemy->m_iMoveMode = mode;
        enemy->m_bEntering = false;
        // The attack speed is drawn between these two, so a dive runs at 2 to 4 m/s.
        enemy->m_fLowSpeed = 2.0f;
        enemy->m_fHighSpeed = 4.0f;
        enemy->m_fRestPeriod = 1.0f;
        enemy->m_pBody->SetTransform(position, 0.0f);
        // Any velocity a test sees later then comes from the dive, not from the enemy's
        // construction.
        enemy->m_pBody->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        return enemy;
    }
};

TEST_F(DiveManagerTest, ShakeWobblesThenAttacksOnTheFrameItRunsOut) {
    auto enemy = makeEnemy(Enemy::kMoveDive, b2Vec2(5.0f, 8.0f));
    DiveManager& dive = *enemy->m_pDiveManager;
    dive.SetState(DiveManager::kDiveShake);
    EXPECT_FLOAT_EQ(dive.m_fShakeTime, 0.15f);
    int frames = 0;
    while (dive.m_eState == DiveManager::kDiveShake && frames < 20) {
        dive.Process(kDt);
        ++frames;
        if (dive.m_eState == DiveManager::kDiveShake) {
            EXPECT_GT(dive.m_fShakeTime, 0.0f);
            // The cosine swings between -1 and 1, so the wobble stays within 0.785398 radians,
            // about 45 degrees, to either side.
            EXPECT_FLOAT_EQ(enemy->m_pBody->GetAngle(), qe::maths::cos(20.0f * dive.m_fShakeElapsed) * 0.785398f);
        }
    }
    // 0.15 less nine frames of 1/60 is still a hair above 0 in floats.
    EXPECT_EQ(frames, 10);
    EXPECT_EQ(dive.m_eState, DiveManager::kDiveAttack);
    EXPECT_LE(dive.m_fShakeTime, 0.0f);
    EXPECT_FLOAT_EQ(enemy->m_pBody->GetAngle(), 0.0f) << "no wobble on the frame the attack begins";
}

TEST_F(DiveManagerTest, AttackEntryDrawsTheSpeedAndAimsAtTheTarget) {
    struct Case {
        int m_iMode;
        int m_iDraws;
    } cases[] = {{Enemy::kMoveDive, 1}, {Enemy::kMoveDistract, 3}};
    for (const auto& c : cases) {
        auto enemy = makeEnemy(c.m_iMode, b2Vec2(5.0f, 8.0f));
        DiveManager& dive = *enemy->m_pDiveManager;
        qe::rand48::seed(42);
        // The same seed is replayed to predict the draws: u[0] sets the speed, and in distract
        // mode u[1] and u[2] set the offset. The factor 2^-31 scales a 31-bit draw to the range 0
        // to 1, so a draw of 0.5 gives a speed of 2 + 0.5 * 2 = 3.
        std::vector<double> u;
        for (int i = 0; i < 4; ++i) u.push_back(static_cast<double>(qe::rand48::next()) * 0x1p-31);
        qe::rand48::seed(42);
        dive.SetState(DiveManager::kDiveAttack);
        SCOPED_TRACE(c.m_iMode);
        EXPECT_NEAR(dive.m_fSpeed, 2.0 + u[0] * 2.0, 1e-5);
        EXPECT_EQ(dive.m_vStart, b2Vec2(5.0f, 8.0f));
        // On entry both modes aim at the target's bare position; the distract offset is added to
        // it only once Process runs.
        EXPECT_EQ(dive.m_vTarget, b2Vec2(7.5f, 2.5f));
        // Target minus start: (7.5 - 5, 2.5 - 8).
        b2Vec2 direction = b2Vec2(2.5f, -5.5f);
        direction.Normalize();
        EXPECT_NEAR(dive.m_vVelocity.x, direction.x * dive.m_fSpeed, 1e-5);
        EXPECT_NEAR(dive.m_vVelocity.y, direction.y * dive.m_fSpeed, 1e-5);
        if (c.m_iMode == Enemy::kMoveDistract) {
            // Each offset component lies between 0.25 and 1.25, so a distracting enemy always aims
            // to the right of and above the target.
            EXPECT_NEAR(dive.m_vOffset.x, u[1] + 0.25, 1e-6);
            EXPECT_NEAR(dive.m_vOffset.y, u[2] + 0.25, 1e-6);
        } else {
            EXPECT_EQ(dive.m_vOffset, b2Vec2(0.0f, 0.0f));
        }
        long next = 0;
        qe::rand48::seed(42);
        for (int i = 0; i <= c.m_iDraws; ++i) next = qe::rand48::next();
        qe::rand48::seed(42);
        for (int i = 0; i < c.m_iDraws; ++i) qe::rand48::next();
        EXPECT_EQ(qe::rand48::next(), next);
    }
}

TEST_F(DiveManagerTest, KillingDiveKeepsItsSpeedAndHoversNearTheTargetHeight) {
    // Straight above the target, so the dive is purely vertical.
    auto enemy = makeEnemy(Enemy::kMoveDive, b2Vec2(7.5f, 8.0f));
    DiveManager& dive = *enemy->m_pDiveManager;
    dive.SetState(DiveManager::kDiveAttack);
    const b2Vec2 velocity = dive.m_vVelocity;
    EXPECT_NEAR(velocity.Length(), dive.m_fSpeed, 1e-5);
    int frames = 0;
    while (dive.m_eState == DiveManager::kDiveAttack && frames < 600) {
        dive.Process(kDt);
        // In dive mode the velocity is fixed on entry; Process does not aim again.
        EXPECT_EQ(dive.m_vVelocity, velocity);
        m_world.Step(kDt, 10, 10);
        ++frames;
    }
    ASSERT_EQ(dive.m_eState, DiveManager::kDiveHover);
    // The attack ends once the enemy is less than 0.5 above the target, here below y = 3.
    EXPECT_LT(enemy->m_pBody->GetPosition().y - 2.5f, 0.5f);
    EXPECT_FLOAT_EQ(enemy->m_pBody->GetLinearDamping(), 2.5f);
    EXPECT_FLOAT_EQ(dive.m_fHoverTime, 3.0f);
}

TEST_F(DiveManagerTest, DiveStartingAtTheTargetHeightHoversAtOnceWithoutAnImpulse) {
    // Height 2.9 is only 0.4 above the target's 2.5, already inside the 0.5 hover limit, so the
    // first Process call changes state before it pushes the body.
    auto enemy = makeEnemy(Enemy::kMoveDive, b2Vec2(3.0f, 2.9f));
    DiveManager& dive = *enemy->m_pDiveManager;
    dive.SetState(DiveManager::kDiveAttack);
    dive.Process(kDt);
    EXPECT_EQ(dive.m_eState, DiveManager::kDiveHover);
    EXPECT_EQ(enemy->m_pBody->GetLinearVelocity(), b2Vec2(0.0f, 0.0f));
}

TEST_F(DiveManagerTest, HoverInDiveModeLastsOneProcessCall) {
    auto enemy = makeEnemy(Enemy::kMoveDive, b2Vec2(3.0f, 2.9f));
    DiveManager& dive = *enemy->m_pDiveManager;
    dive.SetState(DiveManager::kDiveAttack);
    dive.Process(kDt);
    ASSERT_EQ(dive.m_eState, DiveManager::kDiveHover);
    dive.Process(kDt);
    EXPECT_EQ(dive.m_eState, DiveManager::kDiveReturn);
    EXPECT_FLOAT_EQ(dive.m_fHoverTime, 3.0f) << "dive mode does not count the hover down";
    // The way back is the reverse of the planned dive, from target to start, whatever the body's
    // actual position: here (3 - 7.5, 2.9 - 2.5) = (-4.5, 0.4), normalized and scaled by the
    // speed.
    b2Vec2 back = dive.m_vStart - dive.m_vTarget;
    back.Normalize();
    EXPECT_NEAR(dive.m_vVelocity.x, back.x * dive.m_fSpeed, 1e-5);
    EXPECT_NEAR(dive.m_vVelocity.y, back.y * dive.m_fSpeed, 1e-5);
}

TEST_F(DiveManagerTest, DistractingDiveFollowsTheTargetSidewaysForThreeSeconds) {
    auto enemy = makeEnemy(Enemy::kMoveDistract, b2Vec2(10.0f, 8.0f));
    DiveManager& dive = *enemy->m_pDiveManager;
    dive.SetState(DiveManager::kDiveAttack);
    // Unit-rate dive toward the offset target.
    dive.Process(kDt);
    // The first Process call replaces the entry velocity, which was scaled by m_fSpeed, with a
    // direction of length 1.
    EXPECT_NEAR(dive.m_vVelocity.Length(), 1.0f, 1e-5);
    // Unlike a killing dive, this one reads the target's position again while it attacks, so it
    // follows a moving Blaster.
    EXPECT_EQ(dive.m_vTarget, m_pTarget->m_pBody->GetPosition() + dive.m_vOffset);
    int frames = 0;
    while (dive.m_eState == DiveManager::kDiveAttack && frames < 2000) {
        m_world.Step(kDt, 10, 10);
        dive.Process(kDt);
        ++frames;
    }
    ASSERT_EQ(dive.m_eState, DiveManager::kDiveHover);

    // The Blaster moves left: the hovering enemy pushes after it, sideways only.
    m_pTarget->m_pBody->SetTransform(b2Vec2(2.0f, 2.5f), 0.0f);
    // Cleared so that the signs checked below come from this one Process call alone.
    enemy->m_pBody->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    dive.Process(kDt);
    EXPECT_EQ(dive.m_eState, DiveManager::kDiveHover);
    EXPECT_LT(enemy->m_pBody->GetLinearVelocity().x, 0.0f);
    EXPECT_FLOAT_EQ(enemy->m_pBody->GetLinearVelocity().y, 0.0f);
    EXPECT_NE(enemy->m_pBody->GetAngle(), 0.0f) << "it looks at the Blaster";

    // Starts at 1 to count the Process call above. The 3 second hover is 180 frames of 1/60, with
    // one frame either way for float rounding.
    int hoverFrames = 1;
    while (dive.m_eState == DiveManager::kDiveHover && hoverFrames < 400) {
        m_world.Step(kDt, 10, 10);
        dive.Process(kDt);
        ++hoverFrames;
    }
    EXPECT_EQ(dive.m_eState, DiveManager::kDiveReturn);
    EXPECT_GE(hoverFrames, 179);
    EXPECT_LE(hoverFrames, 181);
    // The timer must end at 0 itself, not at a small remainder of the countdown.
    EXPECT_FLOAT_EQ(dive.m_fHoverTime, 0.0f);
}

TEST_F(DiveManagerTest, ReturnClimbsBackAndGoesIdle) {
    auto enemy = makeEnemy(Enemy::kMoveDive, b2Vec2(7.0f, 3.0f));
    DiveManager& dive = *enemy->m_pDiveManager;
    // Start, target and speed are set by hand because shake and attack, which normally fill them,
    // are skipped. The return velocity is then (0, 5) normalized times 3, or (0, 3).
    dive.m_vStart = b2Vec2(7.0f, 8.0f);
    dive.m_vTarget = b2Vec2(7.0f, 3.0f);
    dive.m_fSpeed = 3.0f;
    // A leftover value, to show that going idle resets it for the next shake.
    dive.m_fShakeElapsed = 0.2f;
    dive.SetState(DiveManager::kDiveReturn);
    EXPECT_NEAR(dive.m_vVelocity.y, 3.0f, 1e-6);
    int frames = 0;
    while (dive.m_eState == DiveManager::kDiveReturn && frames < 2000) {
        m_world.Step(kDt, 10, 10);
        dive.Process(kDt);
        ++frames;
    }
    ASSERT_EQ(dive.m_eState, DiveManager::kDiveIdle);
    // The climb ends just short of the start height, once the enemy is above 7.8.
    EXPECT_LT(8.0f - enemy->m_pBody->GetPosition().y, 0.2f);
    EXPECT_FLOAT_EQ(enemy->m_pBody->GetAngle(), 0.0f);
    EXPECT_FLOAT_EQ(dive.m_fShakeElapsed, 0.0f);
    EXPECT_FLOAT_EQ(enemy->m_pBody->GetLinearDamping(), 2.5f);
    dive.Process(kDt);
    EXPECT_EQ(dive.m_eState, DiveManager::kDiveIdle);
}

// The angle compares the x/y ratios of the two positions, each measured from the world origin, by
// the tangent difference formula. In the second case the target gives 7.5 / 2.5 = 3 and the enemy
// 4 / 8 = 0.5, so the result is atan(2.5 / 2.5), about 0.785. A height of 0 on either side has no
// such ratio.
TEST_F(DiveManagerTest, LookAtEnemyAngles) {
    struct Case {
        b2Vec2 m_vEnemy;
        b2Vec2 m_vTarget;
        float m_fAngle;
        bool m_bKeeps;
    } cases[] = {
        {{4.0f, 8.0f}, {2.0f, 4.0f}, 0.0f, false},  // the same x/y ratio
        {{4.0f, 8.0f}, {7.5f, 2.5f}, qe::maths::atan((3.0f - 0.5f) / (3.0f * 0.5f + 1.0f)), false},
        {{4.0f, 8.0f}, {7.5f, 0.0f}, 0.3f, true},  // target on y = 0: the angle stays
        {{4.0f, 0.0f}, {7.5f, 2.5f}, 0.3f, true},
    };
    for (const auto& c : cases) {
        auto enemy = makeEnemy(Enemy::kMoveDive, c.m_vEnemy);
        // A tilt that none of the computed angles equals, so a kept angle can be told from a new
        // one.
        enemy->m_pBody->SetTransform(c.m_vEnemy, 0.3f);
        m_pTarget->m_pBody->SetTransform(c.m_vTarget, 0.0f);
        enemy->m_pDiveManager->LookAtEnemy(kDt);
        EXPECT_FLOAT_EQ(enemy->m_pBody->GetAngle(), c.m_bKeeps ? 0.3f : c.m_fAngle);
        EXPECT_EQ(enemy->m_pBody->GetPosition(), c.m_vEnemy);
    }
}

TEST_F(DiveManagerTest, WholeDiveThroughTheEnemysMovement) {
    for (int mode : {Enemy::kMoveDive, Enemy::kMoveDistract}) {
        auto enemy = makeEnemy(mode, b2Vec2(5.0f, 8.0f));
        enemy->m_fDiveChance = 1.0f;  // dives as soon as it has rested
        enemy->m_fRestPeriod = 0.25f;
        std::vector<DiveManager::eState> seen{DiveManager::kDiveIdle};
        int firstDive = -1;
        for (int frame = 1; frame <= 1500; ++frame) {
            m_world.Step(kDt, 10, 10);
            enemy->tick(kDt);
            const DiveManager::eState state = enemy->m_pDiveManager->m_eState;
            // Only changes are recorded, so the list shows the order of the states and not how
            // long each lasts.
            if (state != seen.back()) {
                seen.push_back(state);
                if (firstDive < 0) firstDive = frame;
            }
            // Six entries mean the enemy is idle again; running on would add a second dive, as the
            // dive chance is 1.
            if (seen.size() == 6) break;
        }
        SCOPED_TRACE(mode);
        const std::vector<DiveManager::eState> loop{DiveManager::kDiveIdle,   DiveManager::kDiveShake,
                                                    DiveManager::kDiveAttack, DiveManager::kDiveHover,
                                                    DiveManager::kDiveReturn, DiveManager::kDiveIdle};
        EXPECT_EQ(seen, loop);
        // The first dive waits for the rest period plus the half second the
        // dive timer starts below zero.
        EXPECT_GE(firstDive, 45);
        // 0.25 + 0.5 = 0.75 seconds is 45 frames at 1/60; the two extra frames leave room for
        // rounding and for the frame on which the change is seen.
        EXPECT_LE(firstDive, 47);
    }
}

TEST_F(DiveManagerTest, DiveModeMayDiveAgainAtOnceDistractModeRestsFirst) {
    struct Case {
        int m_iMode;
        bool m_bAgainAtOnce;
    } cases[] = {{Enemy::kMoveDive, true}, {Enemy::kMoveDistract, false}};
    for (const auto& c : cases) {
        auto enemy = makeEnemy(c.m_iMode, b2Vec2(5.0f, 8.0f));
        enemy->m_fDiveChance = 1.0f;
        enemy->m_fRestPeriod = 0.5f;
        // Already past the rest period of 0.5, so the first moveEnemy call starts a dive.
        enemy->m_fDiveTimer = 0.6f;
        enemy->m_fMoveTimer = 0.3f;
        enemy->moveEnemy(kDt);
        ASSERT_EQ(enemy->m_pDiveManager->m_eState, DiveManager::kDiveShake);
        if (c.m_iMode == Enemy::kMoveDive) {
            // Starting a dive clears a different timer in each mode. Dive mode clears the move
            // timer and lets the dive timer run on past 0.5; distract mode clears the dive timer,
            // which is then one frame long on the next call and far short of the rest period.
            EXPECT_FLOAT_EQ(enemy->m_fMoveTimer, 0.0f);
            EXPECT_FLOAT_EQ(enemy->m_fDiveTimer, 0.6f + kDt);
        } else {
            EXPECT_FLOAT_EQ(enemy->m_fMoveTimer, 0.3f);
            EXPECT_FLOAT_EQ(enemy->m_fDiveTimer, 0.0f);
        }
        // Back at idle, the next frame dives again only when the timer has
        // kept running.
        enemy->m_pDiveManager->SetState(DiveManager::kDiveIdle);
        enemy->moveEnemy(kDt);
        EXPECT_EQ(enemy->m_pDiveManager->m_eState == DiveManager::kDiveShake, c.m_bAgainAtOnce) << c.m_iMode;
    }
}

TEST_F(DiveManagerTest, ADiveWithoutATargetEndsHarmlessly) {
    // Built directly because makeEnemy always passes the fixture's target; here that argument is
    // null.
    Enemy enemy(&m_world, m_pLayer.get(), m_pLayer.get(), m_sprites.getDataForType(kBlue1), false, nullptr, nullptr);
    enemy.m_iMoveMode = Enemy::kMoveDive;
    enemy.m_bEntering = false;
    const b2Vec2 start = enemy.m_pBody->GetPosition();
    DiveManager& dive = *enemy.m_pDiveManager;
    dive.SetState(DiveManager::kDiveAttack);
    // Three Process calls are enough to leave the attack and reach idle.
    for (int i = 0; i < 3 && dive.m_eState != DiveManager::kDiveIdle; ++i) dive.Process(kDt);
    EXPECT_EQ(dive.m_eState, DiveManager::kDiveIdle);
    // The world is not stepped here, so this checks that the dive itself does not place the body
    // elsewhere.
    EXPECT_EQ(enemy.m_pBody->GetPosition(), start);
}

}  // namespace
