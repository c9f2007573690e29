/*
 * Runs particle systems on a headless stage, stepping whole frames and reading back particle
 * counts and positions. The first tests put a system built from a config into a running scene and
 * follow its filling, its running dry and a move of its emitter. The last drives a pool whose
 * systems are lent out, leave the tree when finished and are lent again. The frame counts matter
 * throughout: sixty frames make one second, and each wait is chosen against a lifespan or
 * duration.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/ParticlePool.h"
#include "engine/ParticleSystem.h"
#include "engine/Scene.h"
#include "support/HeadlessStage.h"
#include "support/TestSupport.h"

namespace {

// Sets no speed or position variance, which the test of the moving emitter relies on: its
// particles must stay within a point of where they were born.
qe::ParticleConfig trailConfig() {
    qe::ParticleConfig config;
    config.maxParticles = 50;
    config.particleLifespan = 0.5f;  // 100 a second keeps 50 alive
    config.startParticleSize = 4.0f;
    config.startColor = {1, 1, 1, 1};
    config.finishColor = {1, 1, 1, 0};
    return config;
}

}  // namespace

TEST(ParticleSystem, FillsItsPoolAndLetsParticlesRunOut) {
    qt::HeadlessStage stage;
    qe::Scene* scene = qe::Scene::create();
    qe::ParticleSystem* system = qe::ParticleSystem::createWithConfig(trailConfig());
    scene->addChild(system);
    qe::Director::inst()->runWithScene(scene);
    stage.frames(12);  // 0.2 s at 100 a second
    EXPECT_NEAR(system->particleCount(), 20, 2);
    // By now 1.2 s have passed, more than two lifespans, so births and deaths have long been in
    // balance.
    stage.frames(60);
    EXPECT_GE(system->particleCount(), 48);  // full, one dying as the next is born
    EXPECT_LE(system->particleCount(), 50);  // never beyond the pool
    system->stopSystem();
    stage.frames(40);  // longer than a lifespan
    EXPECT_EQ(system->particleCount(), 0);
}

TEST(ParticleSystem, ParticlesStayWhereTheyWereBornWhenTheEmitterMoves) {
    qt::HeadlessStage stage;
    qe::Scene* scene = qe::Scene::create();
    qe::ParticleSystem* system = qe::ParticleSystem::createWithConfig(trailConfig());
    system->setPosition(100, 100);
    scene->addChild(system);
    qe::Director::inst()->runWithScene(scene);
    stage.frames(3);
    // After three frames, 0.05 s, no particle is near the end of its 0.5 s life, so all of these
    // must still be there after the move.
    const int early = system->particleCount();
    ASSERT_GT(early, 0);
    system->setPosition(300, 100);
    stage.frames(1);
    // Those born before the move are still at the old place; the new ones
    // start at the new one.
    int atOld = 0, atNew = 0;
    for (int i = 0; i < system->particleCount(); ++i) {
        const float x = system->particlePosition(i).x;
        if (x > 99.0f && x < 101.0f) ++atOld;
        if (x > 299.0f && x < 301.0f) ++atNew;
    }
    EXPECT_EQ(atOld, early);
    EXPECT_GE(atNew, 1);
    // With none left over, no particle was dragged along or left somewhere between the two places.
    EXPECT_EQ(atOld + atNew, system->particleCount());
}

TEST(ParticleSystem, MissingFileMakesNoSystem) {
    qt::HeadlessStage stage;
    EXPECT_EQ(qe::ParticleSystem::create("NoSuchEffect.plist"), nullptr);
}

// The pool's systems come back once they have left the tree, started again
// exactly as new ones start; all showing, it makes one more.
TEST(ParticlePool, TakesBackASystemThatHasLeftTheTreeAndGrowsWhenAllShow) {
    qt::HeadlessStage stage;
    const std::string dir = qt::makeTempDirectory("particles");
    const std::string plist = dir + "/burst.plist";
    // The variances make each particle's place depend on random numbers, so equal positions later
    // mean the same random sequence was replayed. A burst lasts at most 0.1 s of emission plus 0.3
    // s of life, 24 frames.
    std::ofstream(plist) << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>duration</key><real>0.1</real>
<key>maxParticles</key><integer>20</integer>
<key>particleLifespan</key><real>0.2</real>
<key>particleLifespanVariance</key><real>0.1</real>
<key>sourcePositionVariancex</key><real>30</real>
<key>startParticleSize</key><real>4</real>
<key>speed</key><real>50</real>
<key>angleVariance</key><real>180</real>
</dict></plist>)";
    qe::Scene* scene = qe::Scene::create();
    qe::Director::inst()->runWithScene(scene);

    qe::ParticlePool pool;
    pool.build(plist, 1);
    ASSERT_EQ(pool.size(), 1u);
    // Takes a system and shows it. Removal on finish is what lets the pool have it back, since a
    // system still in the tree is not lent again.
    auto burst = [&] {
        qe::ParticleSystem* system = pool.take();
        if (system) {
            system->setAutoRemoveOnFinish(true);
            scene->addChild(system);
        }
        return system;
    };
    auto positions = [](const qe::ParticleSystem* system) {
        std::vector<float> at;
        for (int i = 0; i < system->particleCount(); ++i) at.push_back(system->particlePosition(i).x);
        return at;
    };

    qe::ParticleSystem* first = burst();
    ASSERT_NE(first, nullptr);
    stage.frames(3);
    const std::vector<float> fresh = positions(first);
    ASSERT_FALSE(fresh.empty());
    qe::ParticleSystem* second = burst();
    EXPECT_NE(second, first) << "the one showing is not taken";
    EXPECT_EQ(pool.size(), 2u);
    stage.frames(40);  // both run out and leave the tree
    EXPECT_EQ(first->parent(), nullptr);

    // Both systems are free here, and the pool hands out the earlier one.
    EXPECT_EQ(burst(), first) << "taken again once it has left";
    stage.frames(3);
    // The floats are compared exactly, in order and after the same three frames as the first time.
    EXPECT_EQ(positions(first), fresh) << "its particles are a new system's";
    EXPECT_EQ(pool.size(), 2u);

    qe::ParticlePool missing;
    // A file that fails to load leaves the pool empty, and take() then gives null instead of
    // growing it.
    missing.build(dir + "/none.plist", 2);
    EXPECT_EQ(missing.size(), 0u);
    EXPECT_EQ(missing.take(), nullptr);
}
