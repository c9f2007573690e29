// The enemy pool: handles that notice their enemy has gone back, the sets
// of handles the field keeps, growth past the first size, and an enemy
// taken again behaving exactly as a newly made one.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "config/GameGlobal.h"
#include "enemies/DiveManager.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyPool.h"
#include "enemies/EnemySet.h"
#include "engine/Rand48.h"
#include "engine/Sprite.h"
#include "entities/Projectile.h"
#include "support/AllocationCounter.h"
#include "support/PlayfieldFixture.h"

using namespace qov;

namespace {

// Runs pooled enemies through one life after another in a small physics world and checks that
// nothing of an earlier life shows in a later one. An enemy is taken from the pool, spawned into
// the fixture's world and layer, and goes back to its slot through destroy(), after which handles
// to it read null. A pool of one forces the next take to reuse the same slot, while larger pools
// show order and growth. Where whole lives are compared, the random generator is seeded alike
// before each spawn, so that both make the same draws.
class EnemyPoolTest : public pf::EnemyFieldTest {
protected:
    // The pool keeps ownership of what take() returns. Callers end a life with destroy() and never
    // delete the pointer, which stays usable for comparing with the next enemy from that slot.
    Enemy* spawnFrom(EnemyPool& pool, ENEMY_TYPE type = kBlue1) {
        Enemy* enemy = pool.take();
        enemy->spawn(&m_world, m_pLayer.get(), m_pLayer.get(), m_sprites.getDataForType(type), false, m_pTarget.get(),
                     nullptr);
        return enemy;
    }

    // What the spawner sets; the rest stays as a new enemy has it.
    static void configure(Enemy& enemy) {
        // At a chance of 1 the first shot decision is sure to fire, so a life traced for well over
        // a second has a bullet in it.
        enemy.m_fShootChance = 1.0f;
        enemy.m_iMoveMode = Enemy::kMoveDive;
        enemy.m_fDiveChance = 0.5f;
        enemy.m_fLowSpeed = 1.0f;
        enemy.m_fHighSpeed = 3.0f;
        enemy.m_fAimSpeed = 0.3f;
    }

    // One frame of a life. Timers and motion are kept beside what is drawn, so a difference in the
    // random draws or a value left over from an earlier life makes two traces unequal.
    struct State {
        float x, y, vx, vy, shootTimer, moveTimer, aimTimer, diveTimer, hitpoints;
        int dive;
        bool entering, tagged, shot;
        // The sprite as it is drawn.
        float scale, rotation;
        qe::Color3B colour;
        std::uint8_t opacity;
        bool visible;
        const qe::SpriteFrame* frame;
        // Floats are compared exactly, without tolerance, and the frame by its address. Both lives
        // must therefore do the same arithmetic in the same order.
        bool operator==(const State&) const = default;
    };
    // Seeded, configured, then frames of the enemy's life as the game runs them.
    std::vector<State> trace(Enemy& enemy, int frames) {
        std::vector<State> states;
        for (int i = 0; i < frames; ++i) {
            step();
            const b2Vec2 p = enemy.m_pBody->GetPosition();
            const b2Vec2 v = enemy.m_pBody->GetLinearVelocity();
            // The values are matched to State by position alone. Nine floats stand in a row there,
            // so a member added or moved in State has to be moved here too, or the wrong values
            // are stored without a compile error.
            states.push_back({p.x, p.y, v.x, v.y, enemy.m_fShootTimer, enemy.m_fMoveTimer, enemy.m_fAimTimer,
                              enemy.m_fDiveTimer, enemy.m_fHitpoints, static_cast<int>(enemy.m_pDiveManager->m_eState),
                              enemy.m_bEntering, enemy.m_bTagged, enemy.m_pProjectile != nullptr,
                              enemy.m_pSprite->scale(), enemy.m_pSprite->rotation(), enemy.m_pSprite->color(),
                              enemy.m_pSprite->opacity(), enemy.m_pSprite->isVisible(),
                              enemy.m_pSprite->displayFrame()});
        }
        return states;
    }
};

// The slot is used twice through the same pointer, so the address cannot tell the two enemies
// apart; only the handles can.
TEST_F(EnemyPoolTest, AHandleToAnEnemyThatWentBackReadsNullEvenOnceItsSlotIsTakenAgain) {
    EnemyPool pool(1);
    Enemy* first = spawnFrom(pool);
    const EnemyHandle old = pool.handleOf(first);
    ASSERT_FALSE(old.isNull());
    EXPECT_EQ(pool.get(old), first);

    EnemySet field(&pool);
    field.insert(first);
    first->destroy();
    EXPECT_EQ(pool.get(old), nullptr);
    // The pointer itself is still good, as the pool keeps the object, but an enemy that is not in
    // play has no handle to give.
    EXPECT_TRUE(pool.handleOf(first).isNull());
    EXPECT_EQ(pool.inUse(), 0u);

    Enemy* again = spawnFrom(pool);
    ASSERT_EQ(again, first) << "a pool of one hands the same slot out again";
    const EnemyHandle fresh = pool.handleOf(again);
    EXPECT_EQ(pool.get(fresh), again);
    EXPECT_EQ(pool.get(old), nullptr);
    EXPECT_NE(fresh, old);
    // The set kept the old handle: it does not reach the new enemy.
    EXPECT_FALSE(field.contains(again));
    // Walking a set does not skip an enemy that has gone back: its entry is still there and reads
    // null, so code that walks a set must check each pointer.
    EXPECT_EQ(*field.begin(), nullptr);
    again->destroy();
}

TEST_F(EnemyPoolTest, SetsWalkEnemiesInTheOrderTheyWereMadeWhicheverSlotTheyHold) {
    EnemyPool pool(3);
    Enemy* a = spawnFrom(pool);
    Enemy* b = spawnFrom(pool);
    Enemy* c = spawnFrom(pool);
    a->destroy();
    Enemy* d = spawnFrom(pool);  // a's slot, the lowest, but the newest enemy
    ASSERT_EQ(d, a);

    EnemySet set(&pool);
    // The order of insertion is mixed and c comes twice, so the size of 3 shows that duplicates
    // are dropped and the walk below shows that insertion order does not count.
    for (Enemy* enemy : {d, c, b, c}) set.insert(enemy);
    EXPECT_EQ(set.size(), 3u);
    std::vector<Enemy*> order(set.begin(), set.end());
    EXPECT_EQ(order, (std::vector<Enemy*>{b, c, d}));

    set.erase(c);
    EXPECT_FALSE(set.contains(c));
    EXPECT_TRUE(set.contains(b));
    EXPECT_EQ(set.count(d), 1u);
    for (Enemy* enemy : {b, c, d}) enemy->destroy();
}

TEST_F(EnemyPoolTest, AFullPoolGrowsKeepsEveryEnemyWhereItIsAndTakesThemAllWithIt) {
    const int bodies = bodyCount();
    // Held by pointer so that the pool can be ended in the middle of the test, with its enemies
    // still in play.
    auto pool = std::make_unique<EnemyPool>(2);
    Enemy* a = spawnFrom(*pool);
    Enemy* b = spawnFrom(*pool);
    EXPECT_FALSE(pool->grew());
    // The third take finds both slots in use, which makes the pool grow. The check of a and b
    // afterwards shows that growth moved neither of them.
    Enemy* c = spawnFrom(*pool);
    EXPECT_TRUE(pool->grew());
    EXPECT_EQ(pool->capacity(), 3u);
    EXPECT_EQ(pool->inUse(), 3u);
    for (Enemy* enemy : {a, b, c}) EXPECT_EQ(pool->get(pool->handleOf(enemy)), enemy);
    EXPECT_EQ(bodyCount(), bodies + 3);
    // No enemy was destroyed first, so the return to the starting body count shows that the pool
    // takes the bodies of live enemies out of the world.
    pool.reset();
    EXPECT_EQ(bodyCount(), bodies);
}

TEST_F(EnemyPoolTest, AnEnemyTakenAgainLivesTheSameLifeAsANewlyMadeOne) {
    constexpr int kFrames = 240;
    constexpr long kSeed = 77;

    // Seeded before the enemy is made, since making it already draws its starting place and hover
    // height.
    qe::rand48::seed(kSeed);
    std::vector<State> made;
    {
        // The block ends this enemy before the pooled one is spawned, so the two never share the
        // world.
        Enemy enemy(&m_world, m_pLayer.get(), m_pLayer.get(), m_sprites.getDataForType(kBlue1), false, m_pTarget.get(),
                    nullptr);
        configure(enemy);
        made = trace(enemy, kFrames);
    }
    ASSERT_TRUE(made.back().shot) << "the trace should cover a shot";

    // A pooled enemy lived a different life first: tagged, mid-dive, shot.
    EnemyPool pool(1);
    Enemy* enemy = spawnFrom(pool);
    configure(*enemy);
    // configure() does not set these three, so if the next life matches, it was spawn() that put
    // them right.
    enemy->m_fMoveChance = 0.9f;
    enemy->m_fDiveTimer = 9.0f;
    enemy->m_fHoverHeight = 10.0f;
    // Only the running matters here and the trace is dropped. Ninety frames are 1.5 seconds, long
    // enough for the first shot.
    trace(*enemy, 90);
    enemy->m_pDiveManager->SetState(DiveManager::kDiveAttack);
    enemy->m_pSprite->setScale(1.5f);
    enemy->m_pSprite->setOpacity(40);
    enemy->tag();
    step(5);
    const qe::Sprite* sprite = enemy->m_pSprite;
    enemy->destroy();

    // The first life used up an unknown number of draws. Seeding again puts the second spawn at
    // the same point of the sequence as the newly made enemy.
    qe::rand48::seed(kSeed);
    Enemy* again = spawnFrom(pool);
    ASSERT_EQ(again, enemy);
    EXPECT_EQ(again->m_pSprite, sprite) << "the sprite is kept from life to life";
    configure(*again);
    EXPECT_EQ(trace(*again, kFrames), made);
    again->destroy();
}

TEST_F(EnemyPoolTest, AnEnemyTakenAgainShootsAndIsTaggedWithWhatItKeptAsANewOneWould) {
    EnemyPool pool(1);
    Enemy* enemy = spawnFrom(pool);
    // Counted with the enemy and the target in the world but before the bullet, so one less means
    // the enemy is gone and one more means a bullet has joined it.
    const int bodiesInPlay = m_world.GetBodyCount();
    enemy->fire();
    Projectile* bullet = enemy->m_pProjectile;
    ASSERT_NE(bullet, nullptr);
    // Held here, so that a new one could not take the same address.
    const qe::RefPtr<qe::Sprite> bulletSprite(bullet->m_pSprite);
    const std::uint64_t firstSerial = bullet->m_uSerial;
    enemy->tag();
    const qe::RefPtr<qe::Action> tagged = enemy->m_pAnimAction;
    ASSERT_NE(tagged, nullptr);
    ASSERT_GT(enemy->m_pTypeData->m_pTaggedFrames.size(), 1u);
    // Fifteen frames are about a quarter of a second, past the first tagged frame's 0.1 s. Without
    // this the later check for the first frame could pass on an animation that was never started
    // again.
    step(15);
    ASSERT_NE(enemy->m_pSprite->displayFrame(), enemy->m_pTypeData->m_pTaggedFrames.front().get());
    enemy->destroy();

    // Between lives the bullet is out of the world and off the layer.
    EXPECT_EQ(m_world.GetBodyCount(), bodiesInPlay - 1);
    EXPECT_EQ(m_pLayer->childByTag(Projectile::kSpriteTag), nullptr);

    Enemy* again = spawnFrom(pool);
    ASSERT_EQ(again, enemy);
    EXPECT_EQ(again->m_pProjectile, nullptr) << "no bullet before the first shot of a life";
    again->fire();
    ASSERT_EQ(again->m_pProjectile, bullet) << "the bullet is kept from life to life";
    EXPECT_EQ(bullet->m_pSprite, bulletSprite.get());
    EXPECT_GT(bullet->m_uSerial, firstSerial) << "back in play as a newly made bullet";
    EXPECT_EQ(m_world.GetBodyCount(), bodiesInPlay + 1);
    // Box2D puts a new body at the head of the world's list, and step() ticks entities in list
    // order, so a body kept from before would tick at a different point in the frame.
    EXPECT_EQ(m_world.GetBodyList(), bullet->m_pBody) << "its body made where a new one would be";
    EXPECT_EQ(m_pLayer->childByTag(Projectile::kSpriteTag), bulletSprite.get());
    EXPECT_FALSE(bullet->isIdle());
    EXPECT_EQ(bullet->m_fDamage, GameGlobal::inst().EnemyFirePower.m_fValue);
    step();
    EXPECT_LT(bullet->m_pBody->GetLinearVelocity().y, 0.0f) << "flies at the target below";

    again->tag();
    EXPECT_EQ(again->m_pAnimAction.get(), tagged.get()) << "the tagged animation is kept from life to life";
    EXPECT_EQ(again->m_pSprite->displayFrame(), again->m_pTypeData->m_pTaggedFrames.front().get())
        << "and plays from its first frame";
    again->destroy();
}

TEST_F(EnemyPoolTest, AReadiedEnemyShootsItsFirstBulletAsANewOneWould) {
    EnemyPool pool(1);
    pool.ready();
    EXPECT_EQ(m_pLayer->childByTag(Projectile::kSpriteTag), nullptr) << "a readied bullet stays out of the tree";
    Enemy* enemy = spawnFrom(pool);
    const int bodies = m_world.GetBodyCount();
    enemy->fire();
    ASSERT_NE(enemy->m_pProjectile, nullptr);
    EXPECT_EQ(m_world.GetBodyCount(), bodies + 1);
    EXPECT_EQ(m_pLayer->childByTag(Projectile::kSpriteTag), enemy->m_pProjectile->m_pSprite);
    EXPECT_FALSE(enemy->m_pProjectile->isIdle());
    enemy->destroy();
    // One below a count that already held the enemy: its body and the bullet's are both gone.
    EXPECT_EQ(m_world.GetBodyCount(), bodies - 1);
}

}  // namespace

// A slot's lives may be of any type: a readied enemy takes its sprite,
// bullet and tagged action up again whatever the type, and shows that
// type's frames.
TEST_F(EnemyPoolTest, AReadiedEnemyLivesAsAnotherTypeWithoutMakingAnything) {
    // Added before the first life, so that the work of setting up the type stays outside the
    // counted block.
    m_sprites.addType(kGreen1, "32x32Green_1_a", 5);
    EnemyPool pool(1);
    pool.ready();
    Enemy* enemy = spawnFrom(pool, kBlue1);
    enemy->fire();
    enemy->tag();
    step(2);
    EXPECT_EQ(enemy->m_pSprite->displayFrame(), enemy->m_pTypeData->m_pTaggedFrames.front().get());
    enemy->destroy();
    step();

    const EnemyTypeData* green = m_sprites.getDataForType(kGreen1);
    ASSERT_NE(green, nullptr);
    ASSERT_NE(green->m_pTaggedAnimation, nullptr);
    // The two types must differ in their first tagged frame, or the later check could not tell
    // blue from green.
    ASSERT_NE(green->m_pTaggedFrames.front(), m_sprites.getDataForType(kBlue1)->m_pTaggedFrames.front());
    long made = 0;
    {
        // Counts only the second life, which does what the first did: spawn, fire, tag and two
        // frames. The total is read before the counter goes out of scope.
        qt::AllocationCount count;
        Enemy* again = spawnFrom(pool, kGreen1);
        ASSERT_EQ(again, enemy);
        again->fire();
        again->tag();
        step(2);
        made = count.allocations();
    }
    EXPECT_EQ(enemy->m_pSprite->displayFrame(), green->m_pTaggedFrames.front().get()) << "the new type's frames";
    EXPECT_FLOAT_EQ(enemy->m_pAnimAction->duration(), green->m_pTaggedAnimation->duration());
    // Without a working counter the number means nothing, so only the checks on frames and
    // duration hold there.
    if (qt::AllocationCount::available()) {
        EXPECT_EQ(made, 0) << "a later life makes nothing";
    }
    enemy->destroy();
}
