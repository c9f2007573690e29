// The enemy template, its upgrades, bosses, dive modes and the layer trigger.

#include <cmath>

#include "GameFixture.h"
#include "engine/BitmapLabel.h"
#include "game/RandomColour.h"

using namespace qov;

namespace gt {
namespace {

// These tests mostly call the spawner directly and step no frames, so each spawn, and each count
// it moves, is one they asked for.
class SpawningTest : public GameFixture {
protected:
    Enemy* spawn() {
        // The score and the chain are passed as they stand now, and the spawner notes the chain
        // for the next upgrade. Setting the chain before a spawn is thus enough to feed it.
        Enemy* enemy =
            game->spawner().spawnEnemy(game->playfield().world(), game->sheets().enemies(), game->playfield().blaster(),
                                       game->score().score(), static_cast<unsigned>(game->score().chain()));
        game->playfield().enemies().insert(enemy);  // the scene owns it from here
        return enemy;
    }
    template <typename Change>
    void changeTemplate(Change change) {
        // Works on a copy and hands the whole template back, so values the change does not touch
        // stay as they were.
        EnemySpawner::Template values = game->spawner().enemyTemplate();
        change(values);
        game->spawner().setTemplate(values);
    }
    Enemy* spawnUpgraded() {
        // The request only marks an upgrade as due. The next spawn carries it out, clears the mark
        // and builds its enemy from the values already upgraded.
        game->music().requestUpgrade();
        return spawn();
    }
};

TEST_F(SpawningTest, AnUpgradeGrowsTheTemplateByTheBestChainSeen) {
    GameScene* g = newGame(false);
    // Of 100: f = 0.5 x 0.05 = 0.025.
    changeTemplate([](EnemySpawner::Template& t) { t.m_uBestChainSinceUpgrade = 50; });
    qt::LogCapture log;
    Enemy* enemy = spawnUpgraded();
    EXPECT_TRUE(log.contains("Upgrading enemies"));
    EXPECT_FALSE(game->music().upgradeDue());
    EXPECT_EQ(g->spawner().enemyTemplate().m_iEnemyLevel, 1);
    EXPECT_EQ(g->spawner().enemyTemplate().m_eEnemyType, kBlue2);
    EXPECT_EQ(enemy->m_pTypeData, g->spawner().enemySprites().getDataForType(kBlue2));
    // Values that make the game harder by rising are multiplied by 1 + f, such as the high speed,
    // 4 x 1.025 = 4.1. Rest period and aim speed are multiplied by 1 - f instead: 2.5 x 0.975 =
    // 2.4375.
    EXPECT_EQ(g->spawner().enemyTemplate().m_ullEnemyScore, 10720u);  // 10459 x 1.025, truncated
    EXPECT_EQ(enemy->m_uScore, 10720u);
    EXPECT_FLOAT_EQ(g->spawner().enemyTemplate().m_fEnemyShootChance, 0.0f);  // the fixture's tuning: 0 stays 0
    EXPECT_FLOAT_EQ(g->spawner().enemyTemplate().m_fEnemyMoveChance, 1.025f);
    EXPECT_FLOAT_EQ(g->spawner().enemyTemplate().m_fEnemyLowSpeed, 0.5125f);
    EXPECT_FLOAT_EQ(g->spawner().enemyTemplate().m_fEnemyHighSpeed, 4.1f);
    EXPECT_FLOAT_EQ(g->spawner().enemyTemplate().m_fDiveLevel, 1.025f);
    EXPECT_FLOAT_EQ(g->spawner().enemyTemplate().m_fBossChance, 0.5125f);
    EXPECT_FLOAT_EQ(g->spawner().enemyTemplate().m_fEnemyRestPeriod, 2.4375f);
    EXPECT_FLOAT_EQ(g->spawner().enemyTemplate().m_fEnemyAimSpeed, 0.975f);
    EXPECT_FLOAT_EQ(g->spawner().enemyTemplate().m_fEnemyHitpoints, 50.0f);
    EXPECT_FLOAT_EQ(enemy->m_fHighSpeed, 4.1f);
    EXPECT_FLOAT_EQ(enemy->m_fAimTimer, 0.975f);
    // The upgrade uses up the best chain. The next one starts from zero, which makes f zero and
    // leaves the values alone.
    EXPECT_EQ(g->spawner().enemyTemplate().m_uBestChainSinceUpgrade, 0u);
    EXPECT_TRUE(RandomColour::exists());

    // With no chain seen since, the look advances and nothing grows.
    spawnUpgraded();
    EXPECT_EQ(g->spawner().enemyTemplate().m_iEnemyLevel, 2);
    EXPECT_EQ(g->spawner().enemyTemplate().m_ullEnemyScore, 10720u);
    EXPECT_FLOAT_EQ(g->spawner().enemyTemplate().m_fEnemyHighSpeed, 4.1f);
}

TEST_F(SpawningTest, ChainsSeenAtSpawnsFeedTheNextUpgrade) {
    GameScene* g = newGame(false);
    ChainScore::Totals totals;
    totals.chain = 7;
    g->score().restore(totals);
    spawn();
    totals.chain = 3;
    g->score().restore(totals);
    spawn();
    // The highest chain seen is kept: the later spawn at 3 does not lower the 7.
    EXPECT_EQ(g->spawner().enemyTemplate().m_uBestChainSinceUpgrade, 7u);
}

TEST_F(SpawningTest, AnUpgradePastLevelFifteenWrapsToTheFirstLookKeepingTheValues) {
    GameScene* g = newGame(false);
    // Fifteen upgrades lead from level 0 to level 15, the last look. No chain is seen on the way,
    // so the high speed is still 4 when the sixteenth upgrade wraps the level and raises it by f =
    // 0.05 to 4.2.
    for (int i = 0; i < 15; ++i) spawnUpgraded();
    EXPECT_EQ(g->spawner().enemyTemplate().m_eEnemyType, kRed4);
    EXPECT_FALSE(g->spawner().enemyTemplate().m_bLevelsWrapped);
    changeTemplate([](EnemySpawner::Template& t) { t.m_uBestChainSinceUpgrade = 100; });
    spawnUpgraded();
    EXPECT_EQ(g->spawner().enemyTemplate().m_iEnemyLevel, 0);
    EXPECT_EQ(g->spawner().enemyTemplate().m_eEnemyType, kBlue1);
    EXPECT_TRUE(g->spawner().enemyTemplate().m_bLevelsWrapped);
    EXPECT_FLOAT_EQ(g->spawner().enemyTemplate().m_fEnemyHighSpeed, 4.2f);
}

TEST_F(SpawningTest, UpgradesAreClamped) {
    GameScene* g = newGame(false);
    // A chain of 100000 makes f = 1000 x 0.05 = 50 and the factor 51. Unclamped, the low speed and
    // the boss chance would be 0.5 x 51 = 25.5 and the high speed 4 x 51 = 204.
    changeTemplate([](EnemySpawner::Template& t) { t.m_uBestChainSinceUpgrade = 100000; });
    spawnUpgraded();
    EXPECT_FLOAT_EQ(g->spawner().enemyTemplate().m_fEnemyLowSpeed, 7.5f);
    EXPECT_FLOAT_EQ(g->spawner().enemyTemplate().m_fEnemyHighSpeed, 10.0f);
    EXPECT_FLOAT_EQ(g->spawner().enemyTemplate().m_fBossChance, 0.8f);
}

TEST_F(SpawningTest, BossesOnlyInTheBossWindow) {
    newGame(false);
    // A chance of one takes the luck out of the draw, so only the window decides. With the window
    // open, a chance of zero then shows that the window alone makes no boss.
    changeTemplate([](EnemySpawner::Template& t) { t.m_fBossChance = 1.0f; });
    game->music().setBossWindow(false);
    EXPECT_FALSE(spawn()->m_bBoss);
    game->music().setBossWindow(true);
    Enemy* boss = spawn();
    EXPECT_TRUE(boss->m_bBoss);
    EXPECT_FLOAT_EQ(boss->m_fHitpoints, 3.0f);
    changeTemplate([](EnemySpawner::Template& t) { t.m_fBossChance = 0.0f; });
    EXPECT_FALSE(spawn()->m_bBoss);
}

TEST_F(SpawningTest, DiveModesFollowTheDiveLevel) {
    newGame(false);
    // At an upgrade the mode follows the level without chance.
    changeTemplate([](EnemySpawner::Template& t) { t.m_fDiveLevel = 2.0f; });
    // No chain has been seen, so the upgrade does not grow the dive level and the mode is chosen
    // for exactly the level set above.
    Enemy* diver = spawnUpgraded();
    EXPECT_EQ(diver->m_iMoveMode, Enemy::kMoveDive);
    EXPECT_FLOAT_EQ(diver->m_fDiveChance, 0.5f);
    changeTemplate([](EnemySpawner::Template& t) { t.m_fDiveLevel = 1.6f; });
    EXPECT_EQ(spawnUpgraded()->m_iMoveMode, Enemy::kMoveDistract);
    changeTemplate([](EnemySpawner::Template& t) { t.m_fDiveLevel = 1.0f; });
    EXPECT_EQ(spawnUpgraded()->m_iMoveMode, Enemy::kMoveBasic);

    // Otherwise three in ten, and a failed kill draw never falls back to distract.
    struct Case {
        float level;
        int mode;
    };
    for (const Case c : {Case{2.0f, Enemy::kMoveDive}, Case{1.6f, Enemy::kMoveDistract}}) {
        SCOPED_TRACE(c.level);
        changeTemplate([&c](EnemySpawner::Template& t) { t.m_fDiveLevel = c.level; });
        int chosen = 0, other = 0;
        for (int i = 0; i < 300; ++i) {
            const int mode = spawn()->m_iMoveMode;
            if (mode == c.mode)
                ++chosen;
            else if (mode != Enemy::kMoveBasic)
                ++other;
        }
        // Counts any mode that is neither the expected one nor basic, such as a diver turned
        // distractor.
        EXPECT_EQ(other, 0);
        // Of 300 spawns about 90 should get the mode, and 66 to 114 are accepted. That is about
        // three standard deviations either way, wide enough for chance and too narrow for a
        // clearly different share.
        EXPECT_NEAR(chosen / 300.0, 0.3, 0.08);
    }
}

TEST_F(SpawningTest, EveryKillsTillUpgradeSpawnsMakeALayerDue) {
    GameGlobal::inst().Kills_Till_Upgrade.m_iValue = 3;
    GameScene* g = newGame(false);
    // Five layers of three spawns each. Every spawn takes one off, so the fifteen spawns of the
    // loop bring the countdown round to 15 again.
    EXPECT_EQ(g->spawner().enemyTemplate().m_uUpgradeCountdown, 15u);
    for (int round = 0; round < 5; ++round) {
        // The spawner only sets this mark, so it is cleared by hand to see the next trigger.
        game->music().setLayerDue(false);
        spawn();
        spawn();
        EXPECT_FALSE(game->music().layerDue());
        spawn();
        EXPECT_TRUE(game->music().layerDue());
        EXPECT_EQ(g->spawner().enemyTemplate().m_iKillsTillUpgrade, 3);
    }
    EXPECT_EQ(g->spawner().enemyTemplate().m_uUpgradeCountdown, 15u);  // round again after five triggers
    spawn();
    // Once the game runs, the next strike shows the countdown. The field is
    // over full, so that frame spawns nothing more.
    QOVAudioEngine::preloadComplete("T1_Layer0.ogg");
    // The spawn above has already lowered the countdown to 14, but the label keeps the old number
    // until a strike refreshes it.
    EXPECT_EQ(g->labels().upgradeLabel()->string(), "15");
    frameWithContacts({ballWith(untagged(1)[0])});
    ASSERT_EQ(g->playfield().tagged().size(), 1u);
    EXPECT_EQ(g->spawner().enemyTemplate().m_uUpgradeCountdown, 14u);
    EXPECT_EQ(g->labels().upgradeLabel()->string(), "14");
}

TEST_F(SpawningTest, AZeroKillsTillUpgradeFromTheTuningFileCannotBreakTheUpgrade) {
    GameGlobal::inst().Kills_Till_Upgrade.m_iValue = 0;
    GameScene* g = newGame(false);
    changeTemplate([](EnemySpawner::Template& t) { t.m_uBestChainSinceUpgrade = 2; });
    game->music().setLayerDue(false);
    spawnUpgraded();
    EXPECT_TRUE(game->music().layerDue());
    EXPECT_TRUE(std::isfinite(g->spawner().enemyTemplate().m_fEnemyHighSpeed));
    // A zero counts as one, both as the divisor and as the number of spawns to a layer, so a
    // single spawn makes the layer due. Here f = 0.1 and the high speed is 4 x 1.1 = 4.4.
    EXPECT_FLOAT_EQ(g->spawner().enemyTemplate().m_fEnemyHighSpeed, 4.4f);  // f = 2 / 1 x 0.05
}

TEST_F(SpawningTest, ASeededGameRepeatsItself) {
    // The colour generator's one-off re-seed belongs to the first spawn of
    // the run; make it happen before either game.
    RandomColour::inst();
    auto run = [this] {
        GameScene* g = newGame();
        launchBall();
        frames(240);
        std::vector<float> xs;
        for (Enemy* enemy : g->playfield().enemies()) xs.push_back(enemy->m_pSprite->position().x);
        // Sorted because the order in which the set is walked need not be the same in both games.
        // Only the positions are compared, and they must match exactly, without tolerance.
        std::sort(xs.begin(), xs.end());
        return xs;
    };
    const std::vector<float> first = run();
    const std::vector<float> second = run();
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace gt
