// Laser bolts and their pools, in a real zero-gravity world at 1/60 s.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "config/GameGlobal.h"
#include "entities/LaserBlastWeapon.h"
#include "entities/LaserManager.h"
#include "entities/WeaponManager.h"
#include "entities/WeaponWrapper.h"
#include "support/AllocationCounter.h"
#include "support/PlayfieldFixture.h"

using namespace qov;

namespace {

// Checks single laser bolts and the pools that recycle them. A pool builds its bolts up front in
// two halves, A and B, each split into a free and an active set. Update moves a bolt of each half
// from free to active when the interval has passed, while LaserDestroyed and StopFireing move
// bolts back and park them. Most checks count those sets, since a bolt must sit in exactly one of
// them; others read the Box2D body and the sprite. The tests tick the pools by hand, so time
// passes only as they pass it in.
constexpr float kOwnerX = 7.5f;      // metres
constexpr float kHalfWidth = 1.25f;  // metres: an 80-point wide Blaster
const qe::Color3B kMagenta{192, 64, 192};
const qe::Color3B kWhite{255, 255, 255};

class LaserTest : public pf::PlayfieldTest {
protected:
    void SetUp() override {
        pf::PlayfieldTest::SetUp();
        m_pOwner = std::make_unique<pf::TargetStub>(&m_world, b2Vec2(kOwnerX, 2.5f));
        // The tip bolts start at 0.9 of this half width to either side, so it has to be set before
        // a bolt goes out.
        m_pOwner->m_fHalfWidth = kHalfWidth;
    }
    // The owner outlives the base tear-down, because pools and bolts were handed a raw pointer to
    // it.
    void TearDown() override {
        pf::PlayfieldTest::TearDown();
        m_pOwner.reset();
    }

    qe::RefPtr<LaserManager> makePool(int pattern, Weapon::eSource source = Weapon::kSource_Blaster) {
        return qe::RefPtr<LaserManager>(
            LaserManager::create(LaserManager::kEndless, source, pattern, m_pOwner.get(), &m_world, m_pLayer.get()));
    }

    // Every bolt is in exactly one of its half's two sets, and parked
    // exactly when it is free.
    static void expectConsistent(const LaserManager& pool) {
        for (const auto* half : {&pool.m_sActiveA, &pool.m_sActiveB})
            for (Weapon* bolt : *half) {
                // Looks in both free sets, so an active bolt that was filed under the wrong half
                // is caught too.
                EXPECT_EQ(pool.m_sFreeA.count(bolt) + pool.m_sFreeB.count(bolt), 0u);
                EXPECT_TRUE(bolt->m_bActive);
            }
        for (const auto* half : {&pool.m_sFreeA, &pool.m_sFreeB})
            for (Weapon* bolt : *half) EXPECT_FALSE(bolt->m_bActive);
        // Free and active must add up to the number built. A lost bolt makes the sum too small,
        // one listed twice makes it too large.
        EXPECT_EQ(pool.m_sActiveA.size() + pool.m_sFreeA.size(), static_cast<size_t>(pool.m_iPairs));
        EXPECT_EQ(pool.m_sActiveB.size() + pool.m_sFreeB.size(), static_cast<size_t>(pool.m_iPairs));
    }

    // Measures the growth of active half A across one Update. It stands for pairs as long as both
    // halves still have free bolts, and no bolt may be given back during the call.
    static int pairsSent(LaserManager& pool, float dt) {
        const size_t before = pool.m_sActiveA.size();
        pool.Update(dt);
        return static_cast<int>(pool.m_sActiveA.size() - before);
    }

    std::unique_ptr<pf::TargetStub> m_pOwner;
};

TEST_F(LaserTest, PoolsAreMadeUpFrontAndParked) {
    struct Case {
        int m_iPattern;
        int m_iPairs;
        float m_fInterval;
        LaserBlastWeapon::eType m_eA;
        LaserBlastWeapon::eType m_eB;
    } cases[] = {
        {0, 50, 0.1f, LaserBlastWeapon::kLaser_Tip_Right, LaserBlastWeapon::kLaser_Tip_Left},
        {1, 100, 0.005f, LaserBlastWeapon::kLaser_Centre_Right, LaserBlastWeapon::kLaser_Centre_Left},
        {2, 100, 0.005f, LaserBlastWeapon::kLaser_Spread_Right, LaserBlastWeapon::kLaser_Spread_Left},
        {7, 50, 0.1f, LaserBlastWeapon::kLaser_Tip_Right, LaserBlastWeapon::kLaser_Tip_Left},
    };
    // Pattern 7 isn't one of the three known patterns and gets the same pairs, interval and bolt
    // types as pattern 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_iPattern);
        const int bodies = bodyCount();
        auto pool = makePool(c.m_iPattern);
        ASSERT_TRUE(pool);
        // Each pair is two bodies, so pattern 0 adds 100 and patterns 1 and 2 add 200 each.
        EXPECT_EQ(bodyCount(), bodies + 2 * c.m_iPairs);
        EXPECT_EQ(pool->m_iPairs, c.m_iPairs);
        EXPECT_FLOAT_EQ(pool->m_fInterval, c.m_fInterval);
        EXPECT_FALSE(pool->IsFireing());
        EXPECT_TRUE(pool->m_bEndless);
        EXPECT_FLOAT_EQ(pool->m_fTimeLeft, 0.0f);
        EXPECT_TRUE(pool->m_sActiveA.empty());
        EXPECT_TRUE(pool->m_sActiveB.empty());
        ASSERT_EQ(pool->m_sFreeA.size(), static_cast<size_t>(c.m_iPairs));
        ASSERT_EQ(pool->m_sFreeB.size(), static_cast<size_t>(c.m_iPairs));
        for (Weapon* w : pool->m_sFreeA) {
            LaserBlastWeapon* bolt = w->IsLaser();
            ASSERT_NE(bolt, nullptr);
            EXPECT_EQ(bolt->m_eType, c.m_eA);
            // The number starts after the six characters of "Laser_". Half A holds the even
            // numbers.
            EXPECT_EQ(std::atoi(bolt->m_szName + 6) % 2, 0) << bolt->m_szName;
        }
        for (Weapon* w : pool->m_sFreeB) EXPECT_EQ(w->IsLaser()->m_eType, c.m_eB);
        expectConsistent(*pool);
        // free() destroys the bolts at once, although the pool itself is still referenced, so each
        // case starts from the same body count.
        pool->free();
        EXPECT_EQ(bodyCount(), bodies);
    }
}

TEST_F(LaserTest, BoltIsBuiltParkedAndTranslucentForAGhost) {
    for (Weapon::eSource source : {Weapon::kSource_Blaster, Weapon::kSource_BallWeapon}) {
        LaserBlastWeapon bolt(7, LaserBlastWeapon::kLaser_Tip_Left, m_pOwner.get(), &m_world, m_pLayer.get(), source);
        EXPECT_STREQ(bolt.m_szName, "Laser_7");
        EXPECT_EQ(bolt.m_iIndex, 7);
        EXPECT_EQ(bolt.m_eSource, source);
        EXPECT_EQ(bolt.IsLaser(), &bolt);
        EXPECT_EQ(bolt.IsBall(), nullptr);
        ASSERT_NE(bolt.m_pSprite, nullptr);
        EXPECT_EQ(bolt.m_pSprite->opacity(), source == Weapon::kSource_BallWeapon ? 96 : 192);
        EXPECT_EQ(bolt.m_pSprite->zOrder(), 15);
        EXPECT_EQ(bolt.m_pSprite->tag(), 1);
        // The x is the owner's, 7.5 x 32 = 240 points, but the y isn't: the owner's 2.5 m would
        // give 80.
        EXPECT_EQ(bolt.m_pSprite->position(), qe::Point(240.0f, 105.0f));
        const b2Filter filter = bolt.m_pFixture->GetFilterData();
        EXPECT_EQ(filter.categoryBits, 0x0080);
        // The mask leaves out 0x0080, the category that bolts share with the ghost, so bolts hit
        // neither each other nor the ghost that fires them. Enemies (0x0008) and walls (0x0001 and
        // 0x0020) are in it.
        EXPECT_EQ(filter.maskBits, 0xFD29);
        // Restitution above 1 means a bounce gives speed instead of taking it.
        EXPECT_FLOAT_EQ(bolt.m_pFixture->GetRestitution(), 1.1f);
        EXPECT_FLOAT_EQ(bolt.m_pFixture->GetFriction(), 0.0f);
        EXPECT_TRUE(bolt.m_pBody->IsFixedRotation());
        EXPECT_EQ(PhysicsEntity::fromBody(bolt.m_pBody), static_cast<PhysicsEntity*>(&bolt));
        // A 6 x 16 point box of density 1.
        EXPECT_NEAR(bolt.m_pBody->GetMass(), (6.0f / 32.0f) * (16.0f / 32.0f), 1e-6);
    }
}

TEST_F(LaserTest, EachTypeStartsAtItsOffsetWithItsImpulse) {
    struct Case {
        // A plain int, so that values outside the named types, such as -1, can be cast and tried.
        int m_iType;
        float m_fOffset;  // metres from the owner
        b2Vec2 m_vImpulse;
    } cases[] = {
        {0, 0.9f * kHalfWidth, {-0.05f, 2.0f}},
        {1, -0.9f * kHalfWidth, {0.05f, 2.0f}},
        {2, 0.05f, {-0.025f, 2.5f}},
        {3, -0.05f, {0.025f, 2.5f}},
        {4, 0.05f, {-0.525f, 1.3f}},
        {5, -0.05f, {0.525f, 1.3f}},
        {6, 0.0f, {0.0f, 2.0f}},
        {-1, 0.0f, {0.0f, 2.0f}},
    };
    const float elevation = GameGlobal::inst().BlasterElevation.m_fValue / 32.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_iType);
        LaserBlastWeapon bolt(0, static_cast<LaserBlastWeapon::eType>(c.m_iType), m_pOwner.get(), &m_world,
                              m_pLayer.get(), Weapon::kSource_Blaster);
        // Parking the bolt first makes sure the state checked below comes from the switch to
        // active and not from construction.
        bolt.SetActive(false);
        bolt.SetActive(true);
        b2Body* body = bolt.m_pBody;
        EXPECT_TRUE(body->IsEnabled());
        EXPECT_TRUE(bolt.m_pSprite->isVisible());
        EXPECT_TRUE(bolt.m_bActive);
        EXPECT_FLOAT_EQ(body->GetLinearDamping(), 0.0f);
        // Type 0 starts at 7.5 + 0.9 x 1.25 = 8.625 m and type 1 mirrors it at 6.375 m.
        EXPECT_NEAR(body->GetPosition().x, kOwnerX + c.m_fOffset, 1e-5);
        EXPECT_FLOAT_EQ(body->GetPosition().y, elevation);
        const float mass = body->GetMass();
        // Speed is impulse over mass, and the bolt weighs 0.1875 x 0.5 = 0.09375 kg. Type 0
        // therefore climbs at 2.0 / 0.09375 = 21.3 m/s. The check comes before any step, so
        // nothing has changed the speed yet.
        EXPECT_NEAR(body->GetLinearVelocity().x, c.m_vImpulse.x / mass, 1e-4);
        EXPECT_NEAR(body->GetLinearVelocity().y, c.m_vImpulse.y / mass, 1e-4);

        // Parked where it is.
        m_world.Step(kDt, 10, 10);
        // The step has carried the bolt off its starting point, so an equal position afterwards
        // shows that parking doesn't send it back to the owner.
        const b2Vec2 where = body->GetPosition();
        bolt.SetActive(false);
        EXPECT_FALSE(body->IsEnabled());
        EXPECT_FALSE(bolt.m_pSprite->isVisible());
        EXPECT_FLOAT_EQ(body->GetLinearDamping(), 100.0f);
        EXPECT_EQ(body->GetPosition(), where);
    }
}

TEST_F(LaserTest, PatternZeroFiresOnTheFirstFramePastATenthThenEveryFrameWhenUpgraded) {
    auto pool = makePool(0);
    pool->Fire();
    // Six frames of 1/60 s add up to exactly 0.1 in floats: not yet past it.
    std::vector<int> pairFrames;
    for (int frame = 1; frame <= 21; ++frame)
        if (pairsSent(*pool, kDt) > 0) pairFrames.push_back(frame);
    // The interval must be exceeded, not just reached, so frame 6 isn't enough. The even spacing
    // also shows that the timer restarts from zero: if the remainder of frame 7 were carried over,
    // the second pair would leave before frame 14.
    EXPECT_EQ(pairFrames, (std::vector<int>{7, 14, 21}));
    EXPECT_EQ(pool->m_sActiveA.size(), 3u);
    EXPECT_EQ(pool->m_sActiveB.size(), 3u);

    pool->Upgrade();
    int frames = 0;
    // Several 0.005 s intervals fit in one frame, yet each Update sends a single pair.
    for (int i = 0; i < 10; ++i) frames += pairsSent(*pool, kDt);
    EXPECT_EQ(frames, 10) << "upgraded: one pair every frame";

    pool->StopFireing();
    EXPECT_FALSE(pool->IsFireing());
    EXPECT_FLOAT_EQ(pool->m_fInterval, 0.1f);
    EXPECT_TRUE(pool->m_sActiveA.empty());
    EXPECT_TRUE(pool->m_sActiveB.empty());
    expectConsistent(*pool);
    EXPECT_EQ(pairsSent(*pool, 1.0f), 0) << "a stopped pool sends nothing";

    pool->Fire();
    pairFrames.clear();
    for (int frame = 1; frame <= 14; ++frame)
        if (pairsSent(*pool, kDt) > 0) pairFrames.push_back(frame);
    // The first pair again waits until frame 7, so the second that went by while the pool was
    // stopped didn't count towards the interval.
    EXPECT_EQ(pairFrames, (std::vector<int>{7, 14})) << "back to a pair every tenth of a second";
}

TEST_F(LaserTest, FastPatternsAndStopFireingRestoreTheirInterval) {
    for (int pattern : {1, 2}) {
        auto pool = makePool(pattern);
        pool->Fire();
        for (int i = 0; i < 5; ++i) EXPECT_EQ(pairsSent(*pool, kDt), 1);
        pool->Upgrade();
        pool->StopFireing();
        EXPECT_FLOAT_EQ(pool->m_fInterval, 0.005f);
    }
    // StopFireing puts back the interval of patterns 0, 1 and 2. For any other number the upgraded
    // value stays.
    auto odd = makePool(5);
    odd->Upgrade();
    odd->StopFireing();
    EXPECT_FLOAT_EQ(odd->m_fInterval, 0.005f) << "an unknown pattern keeps its interval";
}

TEST_F(LaserTest, EmptyFreeSetFiresNothingUntilABoltComesBack) {
    auto pool = makePool(1);
    pool->Fire();
    // One pair leaves per frame, so 100 frames use up the pattern's 100 pairs exactly.
    for (int i = 0; i < 100; ++i) ASSERT_EQ(pairsSent(*pool, kDt), 1);
    ASSERT_TRUE(pool->m_sFreeA.empty());
    ASSERT_TRUE(pool->m_sFreeB.empty());
    for (int i = 0; i < 5; ++i) pool->Update(kDt);
    EXPECT_EQ(pool->m_sActiveA.size(), 100u);
    EXPECT_EQ(pool->m_sActiveB.size(), 100u);
    EXPECT_TRUE(pool->IsFireing());

    LaserBlastWeapon* back = (*pool->m_sActiveA.begin())->IsLaser();
    pool->LaserDestroyed(back);
    EXPECT_EQ(pool->m_sFreeA.count(back), 1u);
    // Half B is still empty here. The two halves are served separately, so a bolt in A leaves
    // without a partner.
    pool->Update(kDt);
    EXPECT_EQ(pool->m_sActiveA.count(back), 1u) << "the bolt given back leaves again";
    EXPECT_TRUE(back->m_pBody->IsEnabled());
    EXPECT_EQ(pool->m_sActiveB.size(), 100u);
    expectConsistent(*pool);
}

TEST_F(LaserTest, BoltGivenBackTwiceIsInOneSetOnly) {
    auto pool = makePool(0);
    pool->Fire();
    pool->Upgrade();
    for (int i = 0; i < 3; ++i) pool->Update(kDt);
    LaserBlastWeapon* a = (*pool->m_sActiveA.begin())->IsLaser();
    // One bolt comes from the front of A and the other from the back of B, so both halves and both
    // ends of a set are tried.
    LaserBlastWeapon* b = (*pool->m_sActiveB.rbegin())->IsLaser();

    pool->LaserDestroyed(a);
    pool->LaserDestroyed(a);
    pool->LaserDestroyed(b);
    pool->LaserDestroyed(b);
    EXPECT_EQ(pool->m_sFreeA.count(a), 1u);
    EXPECT_EQ(pool->m_sActiveA.count(a), 0u);
    EXPECT_EQ(pool->m_sFreeB.count(b), 1u);
    EXPECT_EQ(pool->m_sActiveB.count(b), 0u);
    EXPECT_EQ(pool->m_sActiveA.size(), 2u);
    EXPECT_EQ(pool->m_sActiveB.size(), 2u);
    EXPECT_FALSE(a->m_pBody->IsEnabled());
    expectConsistent(*pool);

    // A bolt that never left, and null.
    Weapon* idle = *pool->m_sFreeA.rbegin();
    // This bolt is already free. Giving it back must not change either set.
    pool->LaserDestroyed(idle->IsLaser());
    pool->LaserDestroyed(nullptr);
    expectConsistent(*pool);
    EXPECT_EQ(pool->m_sActiveA.size(), 2u);

    // The bolt given back is the first to leave again (lowest address).
    pool->Update(kDt);
    EXPECT_EQ(pool->m_sActiveA.size(), 3u);
    expectConsistent(*pool);
}

// Records the bolt of every contact that begins, as the game's contact walk
// lists spent weapons: a bolt that strikes two things is listed twice.
class SpentBolts : public b2ContactListener {
public:
    void BeginContact(b2Contact* contact) override {
        // Box2D may report the bolt as fixture A or B, so both are looked at.
        for (b2Fixture* f : {contact->GetFixtureA(), contact->GetFixtureB()})
            if (hasCategory(f, kCat_Player_Weapon))
                m_vSpent.push_back(static_cast<Weapon*>(PhysicsEntity::fromFixture(f))->IsLaser());
    }
    // Bolts are noted here and given back after the step: Box2D locks the world during contact
    // callbacks, and a body can't be disabled then.
    std::vector<LaserBlastWeapon*> m_vSpent;
};

TEST_F(LaserTest, BoltStrikingAnEnemyAndAWallInOneStepGoesBackOnce) {
    SpentBolts listener;
    m_world.SetContactListener(&listener);
    auto pool = makePool(1);
    // An enemy box and a wall side by side right over the centre bolts'
    // start, so the first bolt meets both in one step.
    b2BodyDef def;
    def.position.Set(kOwnerX, 3.0f);
    b2Body* obstacle = m_world.CreateBody(&def);
    b2PolygonShape box;
    // The enemy box spans x 7.1 to 7.5 and the wall 7.5 to 7.9. A centre bolt is 0.1875 m wide and
    // starts 0.05 m off the seam, so it straddles both.
    box.SetAsBox(0.2f, 0.1f, b2Vec2(-0.2f, 0.0f), 0.0f);
    b2FixtureDef enemy = enemyFixtureDef(&box);
    obstacle->CreateFixture(&enemy);
    box.SetAsBox(0.2f, 0.1f, b2Vec2(0.2f, 0.0f), 0.0f);
    b2FixtureDef wall = sideWallFixtureDef(&box);
    obstacle->CreateFixture(&wall);

    pool->Fire();
    pool->Update(kDt);
    ASSERT_EQ(pool->m_sActiveA.size(), 1u);
    LaserBlastWeapon* bolt = (*pool->m_sActiveA.begin())->IsLaser();
    for (int i = 0; i < 30 && listener.m_vSpent.size() < 2; ++i) m_world.Step(kDt, 10, 10);
    ASSERT_GE(std::count(listener.m_vSpent.begin(), listener.m_vSpent.end(), bolt), 2);

    for (LaserBlastWeapon* spent : listener.m_vSpent) pool->LaserDestroyed(spent);
    EXPECT_EQ(pool->m_sFreeA.count(bolt), 1u);
    EXPECT_EQ(pool->m_sActiveA.count(bolt), 0u);
    expectConsistent(*pool);
    // The world keeps a raw pointer to the listener, which is a local, so it must be cleared
    // before the listener goes out of scope.
    m_world.SetContactListener(nullptr);
}

TEST_F(LaserTest, TimedFiringRunsOutAndColoursTheBolts) {
    auto pool = makePool(0);
    pool->Fire(0.5f);
    EXPECT_TRUE(pool->IsFireing());
    EXPECT_FALSE(pool->m_bEndless);
    EXPECT_FLOAT_EQ(pool->m_fFireTime, 0.5f);
    // A timed Fire colours the bolts that are still waiting, not just those that leave.
    for (Weapon* w : pool->m_sFreeA) EXPECT_EQ(w->m_pSprite->color(), kMagenta);
    int frames = 0;
    // The frame limit ends the loop if firing doesn't run out.
    while (pool->IsFireing() && frames < 100) {
        pool->Update(kDt);
        ++frames;
    }
    EXPECT_GE(frames, 30);
    // Half a second is 30 frames; one more is allowed for float rounding in the countdown.
    EXPECT_LE(frames, 31);
    const size_t inFlight = pool->m_sActiveA.size();
    // Pairs left on frames 7, 14, 21 and 28.
    EXPECT_EQ(inFlight, 4u);
    for (Weapon* w : pool->m_sActiveA) EXPECT_TRUE(w->m_pBody->IsEnabled()) << "bolts in flight fly on";
    // Running out of time stops new pairs but leaves flying bolts alone, unlike StopFireing, which
    // calls them back.
    pool->Update(1.0f);
    EXPECT_EQ(pool->m_sActiveA.size(), inFlight);

    // -1 is endless, but keeps the timed colour; only Fire() whitens them.
    pool->Fire(-1.0f);
    EXPECT_TRUE(pool->m_bEndless);
    // Two seconds is well past the earlier half-second limit. At a pair every 7 frames, 17 more
    // leave, so the 50 pairs don't run out.
    for (int i = 0; i < 120; ++i) pool->Update(kDt);
    EXPECT_TRUE(pool->IsFireing());
    for (Weapon* w : pool->m_sActiveA) EXPECT_EQ(w->m_pSprite->color(), kMagenta);
    pool->StopFireing();
    for (Weapon* w : pool->m_sFreeB) EXPECT_EQ(w->m_pSprite->color(), kMagenta);
    pool->Fire();
    for (Weapon* w : pool->m_sFreeB) EXPECT_EQ(w->m_pSprite->color(), kWhite);
    EXPECT_FLOAT_EQ(pool->m_fTimeLeft, -1.0f);
}

TEST_F(LaserTest, FiringAndGivingBackDoNotAllocate) {
    if (!qt::AllocationCount::available()) GTEST_SKIP() << "allocations are not counted in this build";
    auto pool = makePool(1);
    pool->Fire();
    // Starts at -1 so that a count that was not taken can't pass for zero.
    long allocations = -1;
    {
        qt::AllocationCount count;
        // Sends 40 of the 100 pairs, so free bolts remain and each Update really moves two of them
        // between sets.
        for (int i = 0; i < 40; ++i) pool->Update(kDt);
        for (int i = 0; i < 10; ++i) {
            pool->LaserDestroyed((*pool->m_sActiveA.begin())->IsLaser());
            pool->LaserDestroyed((*pool->m_sActiveB.begin())->IsLaser());
        }
        pool->Update(kDt);
        pool->StopFireing();
        pool->Fire(1.0f);
        pool->Update(kDt);
        // Read while the counter is still in scope and before the checks, so memory used by the
        // test framework isn't counted.
        allocations = count.allocations();
    }
    EXPECT_EQ(allocations, 0);
    expectConsistent(*pool);
}

TEST_F(LaserTest, FreeDestroysEveryBoltAndReleasingThePoolDoesToo) {
    const int bodies = bodyCount();
    const size_t children = m_pLayer->children().size();
    {
        auto pool = makePool(2);
        pool->Fire();
        for (int i = 0; i < 10; ++i) pool->Update(kDt);
        pool->free();
        EXPECT_FALSE(pool->IsFireing());
        EXPECT_TRUE(pool->m_sFreeA.empty());
        EXPECT_TRUE(pool->m_sActiveA.empty());
        EXPECT_EQ(bodyCount(), bodies);
        EXPECT_EQ(m_pLayer->children().size(), children);
    }
    {
        auto pool = makePool(0);
        pool->Fire();
        // 0.2 s exceeds the 0.1 s interval, so one pair is out. Releasing the pool must then
        // destroy active and free bolts alike, with no call to free().
        pool->Update(0.2f);
    }
    qe::AutoreleasePool::inst().drain();
    EXPECT_EQ(bodyCount(), bodies) << "the last reference to a pool takes its bolts with it";
    EXPECT_EQ(m_pLayer->children().size(), children);
}

TEST_F(LaserTest, FreeSetDestroysTheWeaponsOfADictionary) {
    const int bodies = bodyCount();
    WeaponDictionary set;
    for (int i = 0; i < 3; ++i) {
        // The bolt is made with a plain new and the test doesn't delete it; FreeSet destroys it
        // through its wrapper.
        auto* bolt = new LaserBlastWeapon(i, LaserBlastWeapon::kLaser_Tip_Right, m_pOwner.get(), &m_world,
                                          m_pLayer.get(), Weapon::kSource_Blaster);
        set.emplace(bolt->m_iIndex, WeaponWrapper::create(bolt));
    }
    // This extra reference keeps one wrapper alive after the dictionary is emptied, so its cleared
    // pointer can be checked.
    qe::RefPtr<WeaponWrapper> kept = set.begin()->second;
    EXPECT_EQ(bodyCount(), bodies + 3);
    WeaponManager::FreeSet(set);
    EXPECT_TRUE(set.empty());
    EXPECT_EQ(bodyCount(), bodies);
    EXPECT_EQ(kept->GetWeapon(), nullptr) << "a wrapper still held elsewhere no longer points at the weapon";
}

}  // namespace
