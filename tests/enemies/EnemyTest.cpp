// An enemy in a real zero-gravity world: its entry, shot decisions, the
// sideways rule, tagging and a boss's short invincibility.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "config/GameGlobal.h"
#include "enemies/DiveManager.h"
#include "enemies/Enemy.h"
#include "enemies/EnemySprites.h"
#include "engine/Rand48.h"
#include "entities/Projectile.h"
#include "entities/TagDisplayCache.h"
#include "entities/TextPopup.h"
#include "support/PlayfieldFixture.h"
#include "support/TestSupport.h"

using namespace qov;

namespace {

// Checks a single enemy's rules against a world without gravity, mostly by setting its timers and
// chances by hand and then running it. Tests that need physics or animation use the fixture's
// step(), while those about one decision call tick(), moveBasic() or updateAim() directly so that
// nothing else happens in between. Random choices are checked by seeding the generator, working
// out the expected draws, and seeding it again before the enemy makes them. The body works in
// metres and the sprite in points, 32 to the metre.
constexpr float kW = 480.0f;
constexpr float kH = 320.0f;

class EnemyTest : public pf::EnemyFieldTest {
protected:
    // The caller owns the enemy, which as a local of the test goes before the fixture's target,
    // layer and world. A cache passed in must be declared before the enemy so that it outlives it.
    std::unique_ptr<Enemy> makeEnemy(bool boss = false, TagDisplayCache* cache = nullptr, bool withTarget = true) {
        return std::make_unique<Enemy>(&m_world, m_pLayer.get(), m_pLayer.get(), m_sprites.getDataForType(kBlue1), boss,
                                       withTarget ? m_pTarget.get() : nullptr, cache);
    }
};

TEST_F(EnemyTest, ConstructionDrawsPositionThenHoverHeight) {
    qe::rand48::seed(1234);
    const long rx = qe::rand48::next();
    const long ry = qe::rand48::next();
    // A draw has 31 bits, so scaling by 2 to the power -31 gives a fraction from 0 up to but not
    // including 1.
    const double u = static_cast<double>(qe::rand48::next()) * 0x1p-31;
    const long after = qe::rand48::next();
    // Draws of 1000 and 1000 would give x = 60 + 280 = 340 and y = 320 - 46 + 160 = 434. So x runs
    // from 60 to 419 and y from 375 to 480, above the top edge of the 320-point field.
    const float x = 60.0f + static_cast<float>(rx % 360);
    const float y = kH - static_cast<float>(ry % 106) + 160.0f;

    qe::rand48::seed(1234);
    auto enemy = makeEnemy();
    // The fourth draw, taken in advance, must be the next one left. An extra draw in construction
    // would shift every later decision of a seeded game.
    EXPECT_EQ(pf::peekDraw(), after) << "construction makes exactly three draws";

    ASSERT_NE(enemy->m_pSprite, nullptr);
    EXPECT_EQ(enemy->m_pSprite->position(), qe::Point(x, y));
    EXPECT_EQ(enemy->m_pSprite->parent(), m_pLayer.get());
    EXPECT_EQ(enemy->m_pSprite->tag(), 2);
    EXPECT_EQ(enemy->m_pSprite->zOrder(), 11);
    // With u from 0 to 1 this runs from 288 down to 192 points, the 0.9 and 0.6 of the height
    // checked below.
    EXPECT_NEAR(enemy->m_fHoverHeight, 0.9 * kH - 0.3 * kH * u, 1e-3);
    EXPECT_GE(enemy->m_fHoverHeight, 0.6f * kH);
    EXPECT_LE(enemy->m_fHoverHeight, 0.9f * kH);

    b2Body* body = enemy->m_pBody;
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->GetPosition().x, x / 32.0f);
    EXPECT_FLOAT_EQ(body->GetPosition().y, y / 32.0f);
    EXPECT_EQ(PhysicsEntity::fromBody(body), enemy.get());
    EXPECT_TRUE(body->IsFixedRotation());
    EXPECT_FLOAT_EQ(body->GetLinearDamping(), 1.0f);
    const b2Filter filter = enemy->m_pFixture->GetFilterData();
    EXPECT_EQ(filter.categoryBits, 0x0008);
    // The mask leaves out bits 0x0002, 0x0008 and 0x0040. As 0x0008 is the enemy's own category,
    // enemies pass through each other.
    EXPECT_EQ(filter.maskBits, 0xFFB5);
    // A 32 x 32 point box of density 1: one kilogram, sent down at 6.5 m/s.
    EXPECT_NEAR(body->GetMass(), 1.0f, 1e-5);
    EXPECT_NEAR(body->GetLinearVelocity().y, -6.5f, 1e-4);
    EXPECT_EQ(enemy->m_pDiveManager->m_eState, DiveManager::kDiveIdle);
    EXPECT_TRUE(enemy->m_bEntering);
    EXPECT_FLOAT_EQ(enemy->m_fDiveTimer, -0.5f);
    EXPECT_FLOAT_EQ(enemy->m_fInvincibleTime, 0.0f);
    EXPECT_EQ(enemy->m_vAimPoint, m_pTarget->m_pBody->GetWorldCenter());
}

// Among other ships a new one keeps clear of where they rest: every draw
// follows the rules of a lone ship's, and it comes to rest where it said.
TEST_F(EnemyTest, ANewShipRestsClearOfTheOthersWithinTheSameRanges) {
    srand48(77);
    std::vector<std::unique_ptr<Enemy>> field;
    std::vector<Enemy::RestingPlace> resting;
    for (int i = 0; i < 30; ++i) {
        auto enemy = std::make_unique<Enemy>();
        // Each ship is given the resting places of those before it, so the list must be extended
        // after every spawn.
        enemy->spawn(&m_world, m_pLayer.get(), m_pLayer.get(), m_sprites.getDataForType(kBlue1), false, m_pTarget.get(),
                     nullptr, resting);
        enemy->m_iMoveMode = -1;  // no sideways moves: each stays where it lands
        const qe::Point start = enemy->m_pSprite->position();
        EXPECT_GE(start.x, 60.0f);
        EXPECT_LT(start.x, 420.0f);
        EXPECT_GT(start.y, kH - 106.0f + 160.0f);
        EXPECT_LE(start.y, kH + 160.0f);
        EXPECT_GE(enemy->m_fHoverHeight, 0.6f * kH);
        EXPECT_LE(enemy->m_fHoverHeight, 0.9f * kH);
        resting.push_back(enemy->restingPlace());
        field.push_back(std::move(enemy));
    }
    // Larger than any distance on the field, so the first pair always replaces it.
    float closest = 1e9f;
    for (std::size_t i = 0; i < resting.size(); ++i)
        for (std::size_t j = i + 1; j < resting.size(); ++j)
            closest =
                std::min(closest, std::hypot(resting[i].at.x - resting[j].at.x, resting[i].at.y - resting[j].at.y));
    EXPECT_GE(closest, 16.0f) << "two of thirty ships were set to rest on each other";

    // Four seconds. With a damping of 1 a descent from 6.5 m/s covers 6.5 m, or 208 points, in
    // all, and after 240 frames about 4 of these are still to come, which the tolerance of 5 below
    // allows for.
    step(240);
    for (std::size_t i = 0; i < field.size(); ++i) {
        const qe::Point at = field[i]->m_pSprite->position();
        EXPECT_NEAR(at.x, resting[i].at.x, 0.01f) << i;
        // Give or take the frame on which the descent is seen to pass its hover height.
        EXPECT_NEAR(at.y, resting[i].at.y, 5.0f) << i << " came to rest elsewhere than foreseen";
    }
}

TEST_F(EnemyTest, EntryStopsBelowTheHoverHeight) {
    auto enemy = makeEnemy();
    enemy->m_iMoveMode = -1;  // no sideways moves to muddle the descent
    // 100 points is well inside the 208 the descent can cover before damping uses up its speed, so
    // the height is sure to be passed.
    enemy->m_fHoverHeight = enemy->m_pSprite->position().y - 100.0f;
    int frames = 0;
    // The frame limit keeps a ship that never stops entering from hanging the test; the assertion
    // after the loop then reports it.
    while (enemy->m_bEntering && frames < 300) {
        EXPECT_LT(enemy->m_pBody->GetLinearVelocity().y, 0.0f);
        step();
        ++frames;
    }
    ASSERT_FALSE(enemy->m_bEntering);
    EXPECT_LT(enemy->m_pSprite->position().y, enemy->m_fHoverHeight);
    EXPECT_EQ(enemy->m_pBody->GetLinearVelocity(), b2Vec2(0.0f, 0.0f));
    const float y = enemy->m_pSprite->position().y;
    step(30);
    EXPECT_FLOAT_EQ(enemy->m_pSprite->position().y, y) << "it stays where the descent stopped";
}

TEST_F(EnemyTest, EnemyThatStopsAboveItsHoverHeightStaysEntering) {
    auto enemy = makeEnemy();
    enemy->m_iMoveMode = -1;
    // Out of reach: the lowest start is 375 points and the descent covers at most 208, so the ship
    // fades to a halt no lower than 167 and never passes its hover height.
    enemy->m_fHoverHeight = 0.0f;
    step(240);
    EXPECT_TRUE(enemy->m_bEntering);
    // After four seconds the speed has decayed to about 0.12 m/s, not yet zero, hence the wide
    // tolerance.
    EXPECT_NEAR(enemy->m_pBody->GetLinearVelocity().y, 0.0f, 0.2f);
}

struct ShotCase {
    float m_fChance;
    long m_lDraw;  // the draw modulo 100 the decision meets
    bool m_bFires;
};

TEST_F(EnemyTest, ShotDecisionFiresWhenTheDrawIsBelowTheChance) {
    // The rows sit on both sides of the limit: at 0.5 a draw of 49 fires and 50 does not, at 0
    // even a draw of 0 fails, and at 1 the highest draw, 99, still fires.
    const ShotCase cases[] = {{0.01f, 0, true},  {0.01f, 1, false}, {0.5f, 49, true},
                              {0.5f, 50, false}, {0.0f, 0, false},  {1.0f, 99, true}};
    for (const ShotCase& c : cases) {
        auto enemy = makeEnemy();
        enemy->m_iMoveMode = -1;  // the decision is then the tick's only draw
        enemy->m_fShootChance = c.m_fChance;
        enemy->m_fShootTimer = 1.0f;  // the next frame passes one second
        long seed = 1;
        // Looks for a seed whose first draw has the wanted remainder. The enemy is made before
        // this, so its own draws do not disturb the sequence.
        for (;; ++seed) {
            qe::rand48::seed(seed);
            if (qe::rand48::next() % 100 == c.m_lDraw) break;
        }
        qe::rand48::seed(seed);
        // Ticked directly, without a world step, so exactly one decision is met.
        enemy->tick(kDt);
        // The timer starts again whether or not the shot was fired, so a failed draw costs a full
        // second.
        EXPECT_FLOAT_EQ(enemy->m_fShootTimer, 0.0f);
        EXPECT_EQ(enemy->m_pProjectile != nullptr, c.m_bFires) << "chance " << c.m_fChance << " draw " << c.m_lDraw;
    }
}

TEST_F(EnemyTest, ShotGoesAtTheTargetWithTheTunedPowerAndSpeed) {
    auto enemy = makeEnemy();
    enemy->m_iMoveMode = -1;
    enemy->m_fShootChance = 1.0f;
    int frames = 0;
    while (!enemy->m_pProjectile && frames < 120) {
        step();
        ++frames;
    }
    // The decision comes on the first frame past one second, and the timer
    // starts again.
    EXPECT_EQ(frames, 61);
    ASSERT_NE(enemy->m_pProjectile, nullptr);
    Projectile* bullet = enemy->m_pProjectile;
    EXPECT_FLOAT_EQ(bullet->m_fDamage, GameGlobal::inst().EnemyFirePower.m_fValue);
    EXPECT_FLOAT_EQ(bullet->m_fSpeed, GameGlobal::inst().EnemyFireSpeed.m_fValue);
    EXPECT_EQ(bullet->m_vTarget, m_pTarget->m_pBody->GetWorldCenter());
    ASSERT_TRUE(bullet->m_pBody->IsEnabled()) << "the bullet is in flight";
    const b2Vec2 toTarget = m_pTarget->m_pBody->GetWorldCenter() - bullet->m_pBody->GetWorldCenter();
    const b2Vec2 v = bullet->m_pBody->GetLinearVelocity();
    // The cross product divided by both lengths is the sine of the angle between them, so the
    // flight may be off by about a thousandth of a radian. A shot straight away from the target
    // would pass this too, which is why the dot product must be positive.
    EXPECT_NEAR(b2Cross(toTarget, v), 0.0f, 1e-3f * toTarget.Length() * v.Length());
    EXPECT_GT(b2Dot(toTarget, v), 0.0f);
    EXPECT_EQ(bullet->m_pSprite->parent(), m_pLayer.get());
    // One bullet per enemy: the next decisions reuse it.
    step(70);
    // Seventy frames take in the next decision, due 61 frames after the last, and at a chance of 1
    // it is sure to fire.
    EXPECT_EQ(enemy->m_pProjectile, bullet);
}

TEST_F(EnemyTest, WithoutATargetNoShotIsEverDecided) {
    auto enemy = makeEnemy(false, nullptr, false);
    enemy->m_iMoveMode = -1;
    enemy->m_fShootChance = 1.0f;
    // Peeked after construction, so the equal value at the end shows that 90 frames made no draw
    // at all.
    const long next = pf::peekDraw();
    step(90);
    EXPECT_EQ(enemy->m_pProjectile, nullptr);
    EXPECT_FLOAT_EQ(enemy->m_fShootTimer, 0.0f);
    EXPECT_EQ(pf::peekDraw(), next);
    // A refresh is allowed to happen without a target, as long as it leaves the aim at the origin.
    EXPECT_FALSE(enemy->updateAim(10.0f) && enemy->m_vAimPoint != b2Vec2(0.0f, 0.0f));
}

struct MoveCase {
    float m_fDx;  // metres from the centre line
    float m_fVx;  // before
    float m_fVy;
    int m_iExpect;    // +1 new rightward speed, -1 new leftward, 0 unchanged
    bool m_bDecided;  // the decision was made (the timer is reset)
};

TEST_F(EnemyTest, SidewaysMovesFollowTheCentreLineRule) {
    // The centre line in metres: 240 points / 32 = 7.5.
    const float mid = kW * 0.5f / 32.0f;
    const MoveCase cases[] = {
        {-2.0f, 0.0f, 0.0f, +1, true},  {0.0f, 0.0f, 0.0f, -1, true},   // exactly on the line: left
        {2.0f, 0.0f, 0.0f, -1, true},   {-2.0f, 1.0f, 0.0f, 0, true},   // moving right already
        {2.0f, 1.5f, 0.0f, 0, true},    {2.0f, -3.0f, 0.0f, -1, true},  // leftward again
        {-2.0f, -3.0f, 0.0f, +1, true}, {-2.0f, 0.0f, 1.0f, 0, false},  // still falling: no decision
    };
    for (const MoveCase& c : cases) {
        auto enemy = makeEnemy();
        // A chance of 2 puts the limit at 200, above the highest draw of 99, so the outcome
        // depends only on place and speed.
        enemy->m_fMoveChance = 2.0f;  // every draw below 100 moves
        enemy->m_fRestPeriod = 0.0f;
        enemy->m_fLowSpeed = 1.0f;
        enemy->m_fHighSpeed = 2.0f;
        enemy->m_fMoveTimer = 0.5f;
        enemy->m_pBody->SetTransform(b2Vec2(mid + c.m_fDx, 6.0f), 0.0f);
        // Replaces the entry speed of 6.5 m/s downwards, as no decision is made while the ship
        // moves vertically.
        enemy->m_pBody->SetLinearVelocity(b2Vec2(c.m_fVx, c.m_fVy));

        // The first draw decides whether to move and is skipped here; the second sets the speed.
        // The generator is then seeded again so that moveBasic() meets the same two.
        qe::rand48::seed(99);
        qe::rand48::next();
        const double u = static_cast<double>(qe::rand48::next()) * 0x1p-31;
        qe::rand48::seed(99);
        enemy->moveBasic(kDt);
        const b2Vec2 v = enemy->m_pBody->GetLinearVelocity();
        // The draw picks a point between the low speed of 1 and the high speed of 2, and a further
        // 1 is added, so the new speed lies from 2 to 3 m/s. Changing the low or high speed above
        // means changing this line.
        const float speed = static_cast<float>(1.0 + u * 1.0 + 1.0);
        SCOPED_TRACE(testing::Message() << "dx " << c.m_fDx << " vx " << c.m_fVx << " vy " << c.m_fVy);
        if (c.m_iExpect == 0)
            EXPECT_FLOAT_EQ(v.x, c.m_fVx);
        else
            EXPECT_FLOAT_EQ(v.x, static_cast<float>(c.m_iExpect) * speed);
        EXPECT_FLOAT_EQ(v.y, c.m_fVy);
        EXPECT_FLOAT_EQ(enemy->m_fMoveTimer, c.m_bDecided ? 0.0f : 0.5f + kDt);
    }
}

TEST_F(EnemyTest, SidewaysMoveDrawsOnceToDecideAndOnceForTheSpeed) {
    const float mid = kW * 0.5f / 32.0f;
    struct Case {
        float m_fVx;
        // A ship already moving right makes the first draw but never gets to the one for speed.
        int m_iDraws;
    } cases[] = {{0.0f, 2}, {1.5f, 1}};
    for (const auto& c : cases) {
        auto enemy = makeEnemy();
        enemy->m_fMoveChance = 2.0f;
        enemy->m_fRestPeriod = 0.0f;
        enemy->m_pBody->SetTransform(b2Vec2(mid - 1.0f, 6.0f), 0.0f);
        enemy->m_pBody->SetLinearVelocity(b2Vec2(c.m_fVx, 0.0f));
        qe::rand48::seed(5);
        long expected = 0;
        // Runs one draw past the expected number, so for two draws it holds the third, which must
        // be the next one after moveBasic().
        for (int i = 0; i <= c.m_iDraws; ++i) expected = qe::rand48::next();
        qe::rand48::seed(5);
        enemy->moveBasic(kDt);
        EXPECT_EQ(qe::rand48::next(), expected) << "vx " << c.m_fVx;
    }
}

TEST_F(EnemyTest, MoveModesDispatch) {
    auto enemy = makeEnemy();
    // The timers reach 0.75 at most, far below this rest period, so no draw is made and no speed
    // changes.
    enemy->m_fRestPeriod = 100.0f;  // no sideways decision, only the timers tell
    enemy->m_iMoveMode = Enemy::kMoveBasic;
    enemy->moveEnemy(0.25f);
    EXPECT_FLOAT_EQ(enemy->m_fMoveTimer, 0.25f);
    EXPECT_FLOAT_EQ(enemy->m_fDiveTimer, -0.5f);
    enemy->m_iMoveMode = Enemy::kMoveDive;
    enemy->moveEnemy(0.25f);
    EXPECT_FLOAT_EQ(enemy->m_fDiveTimer, -0.25f);
    // Dive mode runs the sideways timer as well as its own, so this has grown twice by now.
    EXPECT_FLOAT_EQ(enemy->m_fMoveTimer, 0.5f);
    enemy->m_iMoveMode = Enemy::kMoveDistract;
    enemy->moveEnemy(0.25f);
    EXPECT_FLOAT_EQ(enemy->m_fDiveTimer, 0.0f);
    // A mode with no meaning of its own must leave everything alone: after four calls the sideways
    // timer shows three steps of 0.25, and the dive timer has not moved.
    enemy->m_iMoveMode = 3;
    const long next = pf::peekDraw();
    enemy->moveEnemy(0.25f);
    EXPECT_FLOAT_EQ(enemy->m_fMoveTimer, 0.75f);
    EXPECT_FLOAT_EQ(enemy->m_fDiveTimer, 0.0f);
    EXPECT_EQ(pf::peekDraw(), next);
}

TEST_F(EnemyTest, AimCountsDownAndRefreshes) {
    auto enemy = makeEnemy();
    enemy->m_fAimSpeed = 0.5f;
    enemy->m_fAimTimer = 0.1f;
    // Moving the target makes the aim point taken at construction out of date, so a refresh can be
    // told from a value that never changed.
    m_pTarget->m_pBody->SetTransform(b2Vec2(3.0f, 2.5f), 0.0f);
    EXPECT_FALSE(enemy->updateAim(0.05f));
    EXPECT_NE(enemy->m_vAimPoint, m_pTarget->m_pBody->GetWorldCenter());
    EXPECT_FALSE(enemy->updateAim(0.05f)) << "0 is not below 0";
    // The timer must go below zero: 0.1 - 0.05 - 0.05 is exactly 0 and waits, and the next 0.01
    // brings the refresh and sets the timer back to the aim speed.
    EXPECT_TRUE(enemy->updateAim(0.01f));
    EXPECT_EQ(enemy->m_vAimPoint, m_pTarget->m_pBody->GetWorldCenter());
    EXPECT_FLOAT_EQ(enemy->m_fAimTimer, 0.5f);
}

TEST_F(EnemyTest, HitTagsAtZeroHitPoints) {
    struct Case {
        bool m_bBoss;
        float m_fHitpoints;
        int m_iHitsToTag;
    } cases[] = {{false, 50.0f, 1}, {true, 3.0f, 1}, {false, 100.0f, 2}, {false, 120.0f, 3}};
    for (const auto& c : cases) {
        auto enemy = makeEnemy(c.m_bBoss);
        enemy->m_fHitpoints = c.m_fHitpoints;
        for (int i = 1; i < c.m_iHitsToTag; ++i) {
            EXPECT_FALSE(enemy->hit());
            EXPECT_FALSE(enemy->m_bTagged);
        }
        EXPECT_TRUE(enemy->hit()) << "hit points " << c.m_fHitpoints;
        EXPECT_TRUE(enemy->m_bTagged);
        EXPECT_FALSE(enemy->hit()) << "a tagged enemy is not tagged again";
    }
}

TEST_F(EnemyTest, TaggingStopsTheBodyAndShowsThePopupFromTheCache) {
    TagDisplayCache cache(m_pLayer.get());
    const size_t pool = cache.m_sFree.size();
    // The popup is taken from the cache when the enemy is made, not when it is tagged, so an enemy
    // in play holds one even if it is never hit.
    auto enemy = makeEnemy(false, &cache);
    ASSERT_NE(enemy->m_pTagPopup, nullptr);
    EXPECT_EQ(cache.m_sInUse.count(enemy->m_pTagPopup), 1u);
    EXPECT_EQ(cache.m_sFree.size(), pool - 1);
    EXPECT_FALSE(enemy->m_pTagPopup->m_bEnabled);

    enemy->m_iMoveMode = -1;
    step(20);
    // Marker values, set so that the checks further down can see whether a tagged enemy's timers
    // still run.
    enemy->m_fShootTimer = 0.4f;
    enemy->m_fMoveTimer = 0.3f;
    ASSERT_TRUE(enemy->hit());
    // A disabled body stays in the world's list, so step() goes on ticking the tagged enemy and
    // its popup can run to its end.
    EXPECT_FALSE(enemy->m_pBody->IsEnabled());
    EXPECT_EQ(enemy->m_pBody->GetLinearVelocity(), b2Vec2(0.0f, 0.0f));
    EXPECT_EQ(enemy->m_pSprite->color(), qe::Color3B(166, 166, 166));
    TextPopup* popup = enemy->m_pTagPopup;
    EXPECT_TRUE(popup->m_bEnabled);
    EXPECT_FLOAT_EQ(popup->m_fElapsed, 0.0f);
    if (popup->m_pLabel) {
        // Over the ship, but held under the top edge by its 8-point rise and
        // 8 points of margin (this ship is still coming in from above).
        const qe::Point ship = enemy->m_pSprite->position();
        const float top = 320.0f - 16.0f - popup->m_pLabel->contentSize().height * 0.5f;
        EXPECT_EQ(popup->m_pLabel->position(), qe::Point(ship.x, std::min(ship.y, top)));
    }

    // The tagged animation plays the five tagged frames once, 0.1 s each.
    const EnemyTypeData* data = m_sprites.getDataForType(kBlue1);
    EXPECT_EQ(enemy->m_pSprite->numberOfRunningActions(), 1);
    step(3);
    EXPECT_TRUE(enemy->m_pSprite->isFrameDisplayed(data->m_pTaggedFrames[0].get()));
    // Twenty-one frames in all, about 0.35 s, fall in the fourth frame's time from 0.3 to 0.4 s.
    step(18);
    EXPECT_TRUE(enemy->m_pSprite->isFrameDisplayed(data->m_pTaggedFrames[3].get()));

    // Only the popup runs now: the timers stay, and once the popup has
    // finished it goes back to the cache.
    step(6);
    EXPECT_FLOAT_EQ(enemy->m_fShootTimer, 0.4f);
    EXPECT_FLOAT_EQ(enemy->m_fMoveTimer, 0.3f);
    EXPECT_EQ(enemy->m_pTagPopup, nullptr);
    EXPECT_FALSE(popup->m_bEnabled);
    EXPECT_EQ(cache.m_sFree.size(), pool);
    // Thirty-seven frames in all, past the animation's end at 0.5 s.
    step(10);
    EXPECT_TRUE(enemy->m_pSprite->isFrameDisplayed(data->m_pTaggedFrames[4].get()))
        << "the animation ends on its last frame";
}

TEST_F(EnemyTest, TaggingWithoutACacheShowsNoPopup) {
    auto enemy = makeEnemy();
    EXPECT_EQ(enemy->m_pTagPopup, nullptr);
    enemy->tag();
    EXPECT_TRUE(enemy->m_bTagged);
    step(30);
    EXPECT_EQ(enemy->m_pTagPopup, nullptr);
}

TEST_F(EnemyTest, BossInvincibilityIsClampedToHalfASecond) {
    auto boss = makeEnemy(true);
    auto normal = makeEnemy(false);
    EXPECT_FLOAT_EQ(boss->m_fInvincibleTime, GameGlobal::inst().Boss_Invincibility_Time.m_fValue);
    EXPECT_FLOAT_EQ(boss->m_pSprite->scale(), GameGlobal::inst().Boss_Scale.m_fValue);
    // Its box is that of a normal enemy, whatever its scale.
    EXPECT_NEAR(boss->m_pBody->GetMass(), normal->m_pBody->GetMass(), 1e-6);
    boss->m_iMoveMode = -1;
    // Ticked without stepping the world, so only the enemy's own timers move.
    boss->tick(kDt);
    EXPECT_FLOAT_EQ(boss->m_fInvincibleTime, 0.5f);
    int frames = 0;
    // The loop ends only at exactly zero, so the countdown must stop there and not run below. From
    // 0.5 s at 1/60 s a tick it takes 30 ticks, give or take one for rounding.
    while (boss->m_fInvincibleTime != 0.0f && frames < 100) {
        boss->tick(kDt);
        ++frames;
    }
    EXPECT_GE(frames, 29);
    EXPECT_LE(frames, 31);
    EXPECT_FLOAT_EQ(normal->m_fInvincibleTime, 0.0f);
}

TEST_F(EnemyTest, DestroyTakesSpriteBodyBulletAndPopupAway) {
    TagDisplayCache cache(m_pLayer.get());
    const size_t pool = cache.m_sFree.size();
    // Counted after the target exists and before the enemy, so the two more seen later are the
    // enemy and its bullet.
    const int bodies = bodyCount();
    std::unique_ptr<Enemy> enemy = makeEnemy(false, &cache);
    enemy->m_fShootChance = 1.0f;
    enemy->m_iMoveMode = -1;
    // One frame more than the 61 the first shot needs.
    step(62);
    ASSERT_NE(enemy->m_pProjectile, nullptr);
    EXPECT_EQ(bodyCount(), bodies + 2);
    const size_t children = m_pLayer->children().size();
    enemy->destroy();
    EXPECT_EQ(bodyCount(), bodies);
    // The two that leave the layer are the enemy's sprite and the bullet's.
    EXPECT_EQ(m_pLayer->children().size(), children - 2);
    EXPECT_EQ(cache.m_sFree.size(), pool);
    EXPECT_TRUE(cache.m_sInUse.empty());
}

TEST_F(EnemyTest, MissingTypeDataGivesAnInertEnemy) {
    qt::LogCapture quiet;
    const long before = pf::peekDraw();
    Enemy enemy(&m_world, m_pLayer.get(), m_pLayer.get(), nullptr, false, m_pTarget.get(), nullptr);
    EXPECT_EQ(enemy.m_pSprite, nullptr);
    EXPECT_EQ(enemy.m_pBody, nullptr);
    // Keeping the draws means that a type without data does not shift the random sequence for
    // whatever comes after it.
    EXPECT_NE(pf::peekDraw(), before) << "the draws are made all the same";
    enemy.m_iMoveMode = Enemy::kMoveDive;
    enemy.m_fDiveChance = 1.0f;
    // Ticked directly because step() finds entities through their bodies, and this enemy has none.
    // Two seconds in dive mode and then a tag must pass without a sprite or body.
    for (int i = 0; i < 120; ++i) enemy.tick(kDt);
    enemy.tag();
    EXPECT_TRUE(enemy.m_bTagged);
}

}  // namespace
