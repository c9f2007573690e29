#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/ParticleSystem.h"
#include "support/HeadlessStage.h"

namespace {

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
    EXPECT_EQ(atOld + atNew, system->particleCount());
}

TEST(ParticleSystem, MissingFileMakesNoSystem) {
    qt::HeadlessStage stage;
    EXPECT_EQ(qe::ParticleSystem::create("NoSuchEffect.plist"), nullptr);
}
