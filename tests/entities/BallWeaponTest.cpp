// The Ghost Blaster and its pool, beside a real Blaster locked to the walls.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "config/GameGlobal.h"
#include "entities/BallManager.h"
#include "entities/BallWeapon.h"
#include "entities/Blaster.h"
#include "entities/LaserBlastWeapon.h"
#include "entities/LaserManager.h"
#include "entities/WorldBounds.h"
#include "support/PlayfieldFixture.h"

using namespace qov;

namespace {

// Puts the ghost weapon and the pool that owns it through their life in a live Box2D world, next
// to a Blaster that slides on the walls. The fixture builds walls, then Blaster, then pool, and
// keeps a borrowed pointer to the ghost, which dangles once the pool is freed or released. Tests
// drive the pool with Fire, StopFireing, Return, BallDestroyed and free, step the world between
// calls, and then read the ghost's body, sprites and three laser pools. The world's own joint list
// shows whether the spring that ties the ghost to the Blaster was made or removed.
class BallWeaponTest : public pf::PlayfieldTest {
protected:
    void SetUp() override {
        pf::PlayfieldTest::SetUp();
        m_pBounds = std::make_unique<WorldBounds>(&m_world, m_pLayer.get());
        m_pBlaster = std::make_unique<Blaster>(&m_world, m_pLayer.get(), nullptr);
        m_pBlaster->LockToBodyAndAxis(m_pBounds->m_pBody, b2Vec2(1.0f, 0.0f));
        m_pPool = BallManager::create(m_pBlaster.get(), &m_world, m_pLayer.get());
        ASSERT_TRUE(m_pPool);
        // This must hold before the next line: on a map, operator[] with a missing key adds an
        // empty entry, and the call through it would go through a null wrapper.
        ASSERT_EQ(m_pPool->m_pAllWeapons.count(0), 1u);
        m_pGhost = m_pPool->m_pAllWeapons[0]->GetWeapon()->IsBall();
        ASSERT_NE(m_pGhost, nullptr);
    }
    // The pool goes first, while the Blaster it was created with is still there. A test that has
    // already reset the pool gets here safely, as a second reset of an empty pointer does nothing.
    void TearDown() override {
        m_pPool.reset();
        pf::PlayfieldTest::TearDown();
        m_pBlaster.reset();
        m_pBounds.reset();
    }

    // Counts over the whole world instead of looking at the ghost's pointer, so a spring left
    // behind after its pointer was overwritten still shows up.
    int mouseJoints() const {
        int count = 0;
        for (const b2Joint* j = m_world.GetJointList(); j; j = j->GetNext())
            if (j->GetType() == e_mouseJoint) ++count;
        return count;
    }
    // Compares addresses and does not read through the argument, so a pointer to a destroyed joint
    // may be passed. Null gives false.
    bool jointInWorld(const b2Joint* joint) const {
        for (const b2Joint* j = m_world.GetJointList(); j; j = j->GetNext())
            if (j == joint) return true;
        return false;
    }
    // The setting is in points and Box2D works in metres, at 32 points to the metre.
    float elevation() const { return GameGlobal::inst().BlasterElevation.m_fValue / 32.0f; }

    std::unique_ptr<WorldBounds> m_pBounds;
    std::unique_ptr<Blaster> m_pBlaster;
    qe::RefPtr<BallManager> m_pPool;
    BallWeapon* m_pGhost = nullptr;
};

TEST_F(BallWeaponTest, PoolMakesOneGhostPutAway) {
    EXPECT_EQ(m_pPool->m_pAllWeapons.size(), 1u);
    EXPECT_TRUE(m_pPool->m_pActiveWeapons.empty());
    EXPECT_FALSE(m_pPool->IsFireing());
    BallWeapon& ghost = *m_pGhost;
    EXPECT_STREQ(ghost.m_szName, "Ball_0");
    EXPECT_EQ(ghost.m_iIndex, 0);
    EXPECT_EQ(ghost.m_eSource, Weapon::kSource_Blaster);
    EXPECT_EQ(ghost.IsLaser(), nullptr);
    EXPECT_FALSE(ghost.m_bActive);
    EXPECT_FALSE(ghost.m_pBody->IsEnabled());
    EXPECT_FALSE(ghost.m_pSprite->isVisible());
    EXPECT_FALSE(ghost.m_pShieldSprite->isVisible());
    // Damping of 100 marks a parked weapon; bringing it out sets it to 0.
    EXPECT_FLOAT_EQ(ghost.m_pBody->GetLinearDamping(), 100.0f);
    EXPECT_EQ(ghost.m_pSprite->opacity(), 128);
    EXPECT_EQ(ghost.m_pShieldSprite->opacity(), 128);
    EXPECT_EQ(ghost.m_pSprite->zOrder(), 10);
    EXPECT_EQ(ghost.m_pShieldSprite->zOrder(), 11);
    EXPECT_FLOAT_EQ(ghost.m_fHalfWidth, 40.0f / 32.0f);
    const b2Filter filter = ghost.m_pFixture->GetFilterData();
    EXPECT_EQ(filter.categoryBits, 0x0080);
    // The mask includes the ball's bit 0x0004 but leaves out the enemy's 0x0008 and the bullet's
    // 0x0010, so the ghost meets balls while enemies and bullets pass through it.
    EXPECT_EQ(filter.maskBits, 0xFDA5);
    // A slab of 80 x 5 points at the hull's height, density 100.
    const b2AABB box = ghost.m_pFixture->GetAABB(0);
    // Box2D pads a polygon by b2_polygonRadius on each side, so two radii are added to the 80 / 32
    // = 2.5 m width.
    EXPECT_NEAR(box.upperBound.x - box.lowerBound.x, 80.0f / 32.0f + 2.0f * b2_polygonRadius, 1e-4);
    EXPECT_NEAR(box.upperBound.y - box.lowerBound.y, 5.0f / 32.0f + 2.0f * b2_polygonRadius, 1e-4);
    // Mass comes from the bare shape without the padding: 100 x 2.5 x 0.15625 = 39.0625 kg. The
    // cap on the follow spring's force is scaled from this.
    EXPECT_NEAR(ghost.m_pBody->GetMass(), 100.0f * (80.0f / 32.0f) * (5.0f / 32.0f), 1e-3);

    // It slides on the Blaster's axis.
    bool slides = false;
    for (b2Joint* j = m_world.GetJointList(); j; j = j->GetNext())
        if (j->GetType() == e_prismaticJoint && j->GetBodyA() == ghost.m_pBody && j->GetBodyB() == m_pBounds->m_pBody)
            slides = true;
    EXPECT_TRUE(slides);

    for (int pattern = 0; pattern < 3; ++pattern) {
        // The slot number equals the pattern number, and Return(pattern, bolt) depends on that to
        // reach the right pool.
        LaserManager* pool = ghost.m_pLaserManagers[pattern];
        ASSERT_NE(pool, nullptr);
        EXPECT_EQ(pool->m_iPattern, pattern);
        EXPECT_FALSE(pool->IsFireing());
        for (Weapon* bolt : pool->m_sFreeA) {
            EXPECT_EQ(bolt->m_eSource, Weapon::kSource_BallWeapon);
            // The bolts belong to the ghost and not to the Blaster, so they start from wherever
            // the ghost is while it lags behind.
            EXPECT_EQ(bolt->IsLaser()->m_pOwner, static_cast<PhysicsEntity*>(&ghost));
            EXPECT_EQ(bolt->m_pSprite->opacity(), 96);
        }
    }
}

TEST_F(BallWeaponTest, FireBringsTheGhostOutOnTheBlasterWithAllThreePatterns) {
    // The Blaster is moved first, so a ghost found at x = 4 must have taken its place from the
    // Blaster when fired.
    m_pBlaster->m_pBody->SetTransform(b2Vec2(4.0f, elevation()), 0.0f);
    m_pPool->Fire();
    EXPECT_TRUE(m_pPool->IsFireing());
    EXPECT_EQ(m_pPool->m_pActiveWeapons.count(0), 1u);
    EXPECT_EQ(m_pPool->m_pAllWeapons.count(0), 1u) << "it stays in the whole pool";
    BallWeapon& ghost = *m_pGhost;
    EXPECT_TRUE(ghost.m_bActive);
    EXPECT_TRUE(ghost.m_pBody->IsEnabled());
    EXPECT_TRUE(ghost.m_pSprite->isVisible());
    EXPECT_TRUE(ghost.m_pShieldSprite->isVisible());
    EXPECT_FLOAT_EQ(ghost.m_pBody->GetLinearDamping(), 0.0f);
    EXPECT_EQ(ghost.m_pBody->GetPosition(), b2Vec2(4.0f, elevation()));
    EXPECT_FLOAT_EQ(ghost.m_pBody->GetAngle(), 0.0f);

    ASSERT_NE(ghost.m_pFollowJoint, nullptr);
    b2MouseJoint* follow = ghost.m_pFollowJoint;
    EXPECT_EQ(follow->GetBodyA(), m_pBlaster->m_pAxisBody);
    EXPECT_EQ(follow->GetBodyB(), ghost.m_pBody);
    // A cap of 50 times the mass limits the spring to an acceleration of 50 m/s², here 50 x
    // 39.0625 = 1953.125 N. The trailing test relies on this limit.
    EXPECT_FLOAT_EQ(follow->GetMaxForce(), 50.0f * ghost.m_pBody->GetMass());
    float stiffness = 0.0f, damping = 0.0f;
    // Box2D wants stiffness and damping, so a spring of 5 Hz with damping ratio 0.7 is converted
    // using the masses of the two joined bodies. The same pair of bodies must be passed for the
    // numbers to match.
    b2LinearStiffness(stiffness, damping, 5.0f, 0.7f, follow->GetBodyA(), follow->GetBodyB());
    EXPECT_FLOAT_EQ(follow->GetStiffness(), stiffness);
    EXPECT_FLOAT_EQ(follow->GetDamping(), damping);
    // Guards the comparisons above: if the conversion gave zero, a joint with no spring at all
    // would pass them.
    EXPECT_GT(stiffness, 0.0f);

    LaserManager* zapper = ghost.m_pLaserManagers[0];
    EXPECT_TRUE(zapper->IsFireing());
    // Pattern 0 starts with a 0.1 s interval. At 0.005 s, shorter than a 1/60 s frame, it keeps
    // pace with the other two patterns.
    EXPECT_FLOAT_EQ(zapper->m_fInterval, 0.005f) << "the ghost's Zapper is upgraded";
    for (LaserManager* pool : ghost.m_pLaserManagers) {
        EXPECT_TRUE(pool->IsFireing());
        EXPECT_TRUE(pool->m_bEndless);
    }

    // Its tick runs its pools: every pattern sends a pair each frame, from
    // the ghost, in white.
    step(3);
    for (int pattern = 0; pattern < 3; ++pattern) {
        LaserManager* pool = ghost.m_pLaserManagers[pattern];
        EXPECT_EQ(pool->m_sActiveA.size(), 3u) << pattern;
        EXPECT_EQ(pool->m_sActiveB.size(), 3u) << pattern;
        for (Weapon* bolt : pool->m_sActiveA) {
            EXPECT_EQ(bolt->m_pSprite->color(), qe::Color3B(255, 255, 255));
            EXPECT_EQ(bolt->m_pSprite->opacity(), 96);
        }
    }
}

TEST_F(BallWeaponTest, GhostTrailsTheBlasterOnItsSoftSpring) {
    m_pPool->Fire();
    // A fast drag to the right for half a second.
    float worstLag = 0.0f;
    for (int i = 0; i < 30; ++i) {
        // The speed is set again before each step, so every step of the drag starts from 12 m/s.
        m_pBlaster->m_pBody->SetLinearVelocity(b2Vec2(12.0f, 0.0f));
        step();
        // The largest gap is kept, not the last one. At 50 m/s² at most, the ghost needs 0.24 s to
        // reach 12 m/s; on a clear run the Blaster has gone 2.88 m by then and the ghost at most
        // 1.44 m.
        worstLag = std::max(worstLag, m_pBlaster->m_pBody->GetPosition().x - m_pGhost->m_pBody->GetPosition().x);
        EXPECT_NEAR(m_pGhost->m_pBody->GetPosition().y, elevation(), 1e-3) << "it stays on the Blaster's line";
    }
    EXPECT_GT(worstLag, 0.5f) << "the spring's force is capped, so the ghost falls behind";
    // The Blaster stops: the ghost catches up.
    m_pBlaster->m_pBody->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    // Heavy damping holds the Blaster still during the 180 steps, three seconds, in which the
    // spring settles.
    m_pBlaster->m_pBody->SetLinearDamping(1000.0f);
    step(180);
    EXPECT_NEAR(m_pGhost->m_pBody->GetPosition().x, m_pBlaster->m_pBody->GetPosition().x, 0.1f);
    EXPECT_EQ(m_pGhost->m_pSprite->position(), m_pGhost->m_pShieldSprite->position());
}

TEST_F(BallWeaponTest, BringingOutTwiceReplacesTheFollowJoint) {
    m_pPool->Fire();
    b2MouseJoint* first = m_pGhost->m_pFollowJoint;
    ASSERT_NE(first, nullptr);
    step(10);
    m_pPool->Fire();
    // One joint after two calls means the old one was destroyed. The new address isn't compared
    // with the first, because Box2D's allocator may hand the same memory out again.
    EXPECT_EQ(mouseJoints(), 1);
    ASSERT_NE(m_pGhost->m_pFollowJoint, nullptr);
    EXPECT_TRUE(jointInWorld(m_pGhost->m_pFollowJoint));
    EXPECT_EQ(m_pPool->m_pActiveWeapons.size(), 1u);
    EXPECT_EQ(m_pGhost->m_pBody->GetPosition().x, m_pBlaster->m_pBody->GetPosition().x) << "back onto the Blaster";
    EXPECT_TRUE(m_pGhost->m_pLaserManagers[0]->m_sActiveA.size() > 0) << "the bolts out stay out";

    // Put away, nothing pulls at the parked ghost any more.
    m_pPool->StopFireing();
    EXPECT_EQ(mouseJoints(), 0);
    EXPECT_EQ(m_pGhost->m_pFollowJoint, nullptr);
    const b2Vec2 parked = m_pGhost->m_pBody->GetPosition();
    m_pBlaster->m_pBody->SetTransform(b2Vec2(12.0f, elevation()), 0.0f);
    step(30);
    // The positions can be compared exactly, since a world step doesn't move a disabled body.
    EXPECT_EQ(m_pGhost->m_pBody->GetPosition(), parked);
    EXPECT_FALSE(m_pGhost->m_pBody->IsEnabled());
}

TEST_F(BallWeaponTest, StopFireingPutsItAwayAndTheNextFireFindsItAgain) {
    // Stopping a pool that hasn't fired must leave the parked ghost listed.
    m_pPool->StopFireing();
    EXPECT_FALSE(m_pPool->IsFireing());
    EXPECT_EQ(m_pPool->m_pAllWeapons.size(), 1u);

    m_pPool->Fire();
    // Five frames put bolts in flight, so the empty active sets below show that stopping the ghost
    // also calls its bolts back at once.
    step(5);
    m_pPool->StopFireing();
    EXPECT_FALSE(m_pPool->IsFireing());
    EXPECT_TRUE(m_pPool->m_pActiveWeapons.empty());
    EXPECT_EQ(m_pPool->m_pAllWeapons.count(0), 1u);
    EXPECT_FALSE(m_pGhost->m_pBody->IsEnabled());
    EXPECT_FALSE(m_pGhost->m_pSprite->isVisible());
    EXPECT_FALSE(m_pGhost->m_pShieldSprite->isVisible());
    EXPECT_FLOAT_EQ(m_pGhost->m_pBody->GetLinearDamping(), 100.0f);
    for (LaserManager* pool : m_pGhost->m_pLaserManagers) {
        EXPECT_FALSE(pool->IsFireing());
        EXPECT_TRUE(pool->m_sActiveA.empty());
        EXPECT_TRUE(pool->m_sActiveB.empty());
    }
    // Putting the ghost away undoes the upgrade, so each Fire has to upgrade pattern 0 again.
    EXPECT_FLOAT_EQ(m_pGhost->m_pLaserManagers[0]->m_fInterval, 0.1f);

    m_pPool->Fire();
    EXPECT_TRUE(m_pGhost->m_pBody->IsEnabled());
    EXPECT_EQ(m_pPool->m_pActiveWeapons.size(), 1u);
}

TEST_F(BallWeaponTest, SpentBoltsGoBackToTheGhostsOwnPools) {
    // The scene's own Zapper, fired from the Blaster, beside the ghost's.
    qe::RefPtr<LaserManager> own(LaserManager::create(LaserManager::kEndless, Weapon::kSource_Blaster, 0,
                                                      m_pBlaster.get(), &m_world, m_pLayer.get()));
    own->Fire();
    own->Upgrade();
    m_pPool->Fire();
    for (int i = 0; i < 4; ++i) {
        // This pool isn't one of the ghost's three, so the test ticks it by hand.
        own->Update(kDt);
        step();
    }
    for (int pattern = 0; pattern < 3; ++pattern) {
        LaserManager* pool = m_pGhost->m_pLaserManagers[pattern];
        // A bolt from half B is used, so a Return that filed it under half A would fail the counts
        // below.
        Weapon* bolt = *pool->m_sActiveB.begin();
        ASSERT_EQ(bolt->m_eSource, Weapon::kSource_BallWeapon);
        // Listed twice: it struck two things in one frame.
        m_pPool->Return(pattern, bolt);
        m_pPool->Return(pattern, bolt);
        EXPECT_EQ(pool->m_sFreeB.count(bolt), 1u) << pattern;
        EXPECT_EQ(pool->m_sActiveB.count(bolt), 0u);
        EXPECT_EQ(pool->m_sActiveB.size() + pool->m_sFreeB.size(), static_cast<size_t>(pool->m_iPairs));
        EXPECT_FALSE(bolt->m_pBody->IsEnabled());
    }

    // A bolt of the Blaster's own pool is not the ghost's to take.
    Weapon* foreign = *own->m_sActiveA.begin();
    // The pattern number is valid and the bolt is out, yet the ghost's pool must leave it alone
    // because it belongs to another pool.
    m_pPool->Return(0, foreign);
    EXPECT_EQ(own->m_sActiveA.count(foreign), 1u);
    EXPECT_TRUE(foreign->m_pBody->IsEnabled());
    for (LaserManager* pool : m_pGhost->m_pLaserManagers) EXPECT_EQ(pool->m_sFreeA.count(foreign), 0u);

    // returnTo ignores a pattern out of range and null.
    LaserManager* zapper = m_pGhost->m_pLaserManagers[0];
    Weapon* out = *zapper->m_sActiveA.begin();
    m_pGhost->returnTo(3, out);
    m_pGhost->returnTo(-1, out);
    m_pGhost->returnTo(0, nullptr);
    EXPECT_EQ(zapper->m_sActiveA.count(out), 1u);

    // With the ghost put away there is no one to give a bolt to.
    m_pPool->StopFireing();
    // StopFireing has already put this bolt in the free set. The late Return must neither fail nor
    // file it again.
    m_pPool->Return(0, out);
    EXPECT_EQ(zapper->m_sFreeA.count(out), 1u);
    EXPECT_EQ(zapper->m_sActiveA.size(), 0u);
    own->StopFireing();
}

TEST_F(BallWeaponTest, BallDestroyedPutsItAwayAndFreeDestroysItOnce) {
    m_pPool->Fire();
    m_pPool->BallDestroyed(nullptr);
    EXPECT_EQ(m_pPool->m_pActiveWeapons.size(), 1u);
    // BallDestroyed parks the ghost and keeps it in the pool, so the borrowed pointer stays
    // usable. That ends with free() below, after which it must not be touched.
    m_pPool->BallDestroyed(m_pGhost);
    EXPECT_TRUE(m_pPool->m_pActiveWeapons.empty());
    EXPECT_EQ(m_pPool->m_pAllWeapons.size(), 1u);
    EXPECT_FALSE(m_pGhost->m_bActive);

    // Fired again so that free() finds the ghost in both collections. Destroying it once for each
    // listing would be a double delete.
    m_pPool->Fire();
    const int bodies = bodyCount();
    m_pPool->free();
    // The ghost and its 500 bolts (100 + 200 + 200).
    EXPECT_EQ(bodyCount(), bodies - 501);
    EXPECT_TRUE(m_pPool->m_pAllWeapons.empty());
    EXPECT_TRUE(m_pPool->m_pActiveWeapons.empty());
    EXPECT_EQ(mouseJoints(), 0);
    // A freed pool is empty but still referenced, so each of these calls has to cope with having
    // no ghost.
    m_pPool->Update(kDt);
    m_pPool->Fire();
    m_pPool->StopFireing();
    m_pPool->Return(0, nullptr);
}

TEST_F(BallWeaponTest, ReleasingThePoolTakesTheGhostAndItsSpritesAway) {
    const int bodies = bodyCount();
    const size_t children = m_pLayer->children().size();
    m_pPool->Fire();
    step(2);
    m_pPool.reset();
    // The reset drops the fixture's reference; draining lets go of any that are still queued, so
    // the pool is gone before the bodies and sprites are counted.
    qe::AutoreleasePool::inst().drain();
    EXPECT_EQ(bodyCount(), bodies - 501);
    // The ghost, its shield and 500 bolt sprites.
    EXPECT_EQ(m_pLayer->children().size(), children - 502);
}

}  // namespace
