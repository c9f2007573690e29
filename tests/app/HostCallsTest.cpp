// How often one bot game reaches the host. Every call is a class and method
// look-up over JNI on the phone, so a frame in which nothing changed should
// make none: an achievement already unlocked costs no log-in question.

#include <gtest/gtest.h>

#include <cstdio>

#include "BotStage.h"
#include "support/CountingHost.h"

using namespace qov;

namespace {

using at::BotStage;

TEST(HostCalls, AnAchievementIsAskedAboutOnlyUntilItIsUnlocked) {
    BotStage stage("host-calls");
    ts::CountingHost counting(stage.host);
    qov::installHost(&counting);
    app::AutoplayOptions options;
    options.seed = 7;
    stage.start(options);
    GameScene::prepareAssets();
    qe::Director::inst()->runWithScene(GameScene::scene());
    ASSERT_TRUE(stage.framesUntil([] { return BotStage::game() && BotStage::game()->music().started(); }, 10));
    GameScene* game = BotStage::game();

    // The whole game, up to the frame the fade begins.
    long long frames = 0;
    while (frames < 200000 && BotStage::game() == game && !game->view().gameOver) {
        stage.frame();
        ++frames;
    }
    qov::installHost(&stage.host);
    ASSERT_TRUE(game->view().gameOver) << "the game did not end";

    std::printf("host calls in a bot game of %lld frames (seed 7): %lld\n", frames, counting.total());
    for (const auto& [name, n] : counting.calls) std::printf("  %s %lld\n", name.c_str(), n);

    // Logged in all along, so every question about the log-in was followed
    // by an unlock.
    EXPECT_GT(counting.count("unlockAchievement"), 0);
    EXPECT_EQ(counting.count("isUserLoggedIn"), counting.count("unlockAchievement"));
}

}  // namespace
