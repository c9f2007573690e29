// The bot: its predictions, a game played through touches alone, the same
// game again from the same seed whatever the heap looks like, the front end
// from the splash into a game, the game-over line and the way on, a paused
// game resumed from its menu, jittery steps, the play for a Bug Blaster,
// and the options.

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <vector>

#include "BotStage.h"
#include "ReversedHeap.h"
#include "app/AutoplayBugBlaster.h"
#include "app/AutoplayPath.h"
#include "app/CommandLine.h"
#include "config/GameGlobal.h"
#include "engine/Menu.h"
#include "engine/OnStage.h"
#include "entities/Ball.h"
#include "entities/Blaster.h"
#include "entities/LaserManager.h"
#include "entities/PowerUp.h"
#include "frontend/LoadingScene.h"
#include "frontend/MainMenuScene.h"
#include "frontend/SplashScene.h"
#include "frontend/TutorialScene.h"
#include "game/RandomColour.h"
#include "results/GameOverScene.h"

using namespace qov;

namespace {

using app::AutoplayOptions;
using at::BotStage;

using qe::onStage;

// A game on stage without the front end, as --scene game starts one.
GameScene* startGame(BotStage& stage) {
    GameScene::prepareAssets();
    qe::Director::inst()->runWithScene(GameScene::scene());
    stage.framesUntil([] { return BotStage::game() && BotStage::game()->music().started(); }, 10);
    return BotStage::game();
}

TEST(AutoplayPath, PredictsWhereTheBallCrossesTheLine) {
    const app::Walls walls{0.0f, 100.0f, 300.0f};
    struct Case {
        qe::Point position, velocity;
        bool found;
        float x, time;
    } cases[] = {
        {{50, 200}, {0, -100}, true, 50, 1.0f},   // straight down
        {{80, 200}, {50, -100}, true, 70, 1.0f},  // off the right wall: 130 folds to 70
        {{20, 200}, {-90, -50}, true, 40, 2.0f},  // off the left wall: -160 folds to 40
        {{50, 200}, {0, 100}, true, 50, 3.0f},    // up to the top (1 s) and all the way down (2 s)
        {{50, 200}, {40, 0}, false, 0, 0},        // flat: never
        {{50, 90}, {10, -10}, true, 50, 0.0f},    // already below: at once, where it is
        {{50, 200}, {0, -1}, false, 0, 0},        // beyond the horizon
    };
    for (const Case& c : cases) {
        const app::Crossing crossing = app::predictCrossing(c.position, c.velocity, 100.0f, walls, 10.0f);
        SCOPED_TRACE(testing::Message() << "from (" << c.position.x << ", " << c.position.y << ")");
        EXPECT_EQ(crossing.found, c.found);
        if (!c.found) continue;
        EXPECT_NEAR(crossing.x, c.x, 1e-3f);
        EXPECT_NEAR(crossing.time, c.time, 1e-4f);
    }
    EXPECT_FLOAT_EQ(app::foldIntoWalls(-30.0f, 0.0f, 100.0f), 30.0f);
    EXPECT_FLOAT_EQ(app::foldIntoWalls(250.0f, 0.0f, 100.0f), 50.0f);
    EXPECT_FLOAT_EQ(app::foldIntoWalls(460.0f, 10.0f, 110.0f), 60.0f);

    // Bullets fly straight on, past the walls, and only downward.
    const app::Crossing bullet = app::predictStraightCrossing({50, 200}, {-100, -100}, 100.0f, 5.0f);
    EXPECT_TRUE(bullet.found);
    EXPECT_FLOAT_EQ(bullet.x, -50.0f);
    EXPECT_FALSE(app::predictStraightCrossing({50, 200}, {0, 100}, 100.0f, 5.0f).found);
    EXPECT_FALSE(app::predictStraightCrossing({50, 50}, {0, -100}, 100.0f, 5.0f).found);
}

TEST(Autoplay, PlaysAGameThroughTouchesAlone) {
    BotStage stage("autoplay-play");
    AutoplayOptions options;
    options.seed = 4242;
    app::Autoplay& bot = stage.start(options);
    GameScene* game = startGame(stage);
    ASSERT_NE(game, nullptr);
    const float startX = game->playfield().blaster()->m_pBody->GetPosition().x;
    float furthest = 0.0f;
    for (int i = 0; i < 90 * 60 && BotStage::game() == game && !game->view().gameOver; ++i) {
        stage.frame();
        furthest = std::max(furthest, std::fabs(game->playfield().blaster()->m_pBody->GetPosition().x - startX));
    }
    ASSERT_EQ(BotStage::game(), game) << "the game ended within 90 s";

    // Launched by double taps, dragged about, caught the ball again and again.
    EXPECT_GE(bot.stats().launches, 1);
    EXPECT_GE(bot.stats().catches, 10);
    EXPECT_GT(furthest, 2.0f) << "the Blaster was never dragged";
    EXPECT_GT(stage.fingers.delivered, 100);
    // And tagged enough to score chains.
    EXPECT_GE(game->score().tagTotal(), 30u);
    EXPECT_GE(game->score().bestChain(), 5u);
    EXPECT_GT(game->score().score(), 0u);
}

struct Snapshot {
    unsigned long long score;
    unsigned int tags, chain;
    float shipX, ballX, ballY;
    bool operator==(const Snapshot&) const = default;
};

// The bot plays with every laser of the Blaster firing (fired again after a
// lost ball stops them): many enemies are tagged in the same frame, where
// the order they are worked off in shows.
Snapshot playFor(int frames, long seed) {
    BotStage stage("autoplay-same");
    AutoplayOptions options;
    options.seed = seed;
    stage.start(options);
    GameScene* game = startGame(stage);
    for (int i = 0; i < frames && BotStage::game() == game; ++i) {
        for (LaserManager* lasers : game->playfield().laserManagers())
            if (lasers && !lasers->IsFireing()) lasers->Fire();
        stage.frame();
    }
    EXPECT_EQ(BotStage::game(), game);
    if (BotStage::game() != game) return {};
    return {game->score().score(),
            game->score().tagTotal(),
            game->score().bestChain(),
            game->playfield().blaster()->m_pBody->GetPosition().x,
            game->playfield().ball()->m_pBody->GetPosition().x,
            game->playfield().ball()->m_pBody->GetPosition().y};
}

TEST(Autoplay, TheSameSeedPlaysTheSameGameWhateverTheHeapLooks) {
    // The first game of a run seeds the generator once more at its first
    // spawn (the colour generator is made then): compare later games.
    RandomColour::inst();
    // Long enough for smashes, chains paid out and a power-up released.
    constexpr int kFrames = 70 * 60;
    const Snapshot first = playFor(kFrames, 91);
    EXPECT_GE(first.tags, 20u);

    // Everything the second game makes lands at ever lower addresses: the
    // reverse order of the first game's.
    if (!at::reversedHeapAvailable()) GTEST_SKIP() << "no reversed heap under the sanitizers";
    at::setReversedHeap(true);
    const Snapshot second = playFor(kFrames, 91);
    at::setReversedHeap(false);

    EXPECT_EQ(first, second);
    EXPECT_FALSE(first == playFor(kFrames, 92)) << "another seed played the very same game";
}

TEST(Autoplay, PrintsTheResultAtGameOverAndPlaysAgain) {
    BotStage stage("autoplay-over");
    AutoplayOptions options;
    options.seed = 1234;
    options.games = 1;
    app::Autoplay& bot = stage.start(options);
    GameScene* game = startGame(stage);
    ASSERT_NE(game, nullptr);
    for (int i = 0; i < 10 * 60; ++i) stage.frame();
    const unsigned int tags = game->score().tagTotal();
    game->playfield().blaster()->m_bInvulnerable = false;
    game->playfield().blaster()->ProjectileHit(100.0f);

    ASSERT_TRUE(stage.framesUntil([] { return onStage<GameOverScene>() != nullptr; }, 600));
    stage.frame();  // the bot sees it
    const std::string text = stage.printed();
    std::smatch m;
    ASSERT_TRUE(std::regex_match(text, m,
                                 std::regex("autoplay: seed=1234 frames=([0-9]+) playtime=([0-9]+\\.[0-9]{2}) "
                                            "score=([0-9]+) tags=([0-9]+) best_chain=([0-9]+)\n")))
        << text;
    EXPECT_EQ(std::stoul(m[4].str()), onStage<GameOverScene>()->m_uTags);
    EXPECT_GE(std::stoul(m[4].str()), tags);
    EXPECT_NEAR(std::stod(m[2].str()), std::stod(m[1].str()) / 60.0, 0.05);
    EXPECT_TRUE(bot.done());
    ASSERT_EQ(bot.results().size(), 1u);
    EXPECT_FALSE(bot.results()[0].quit);

    // Play again, once its button has slid in: through the loading screen
    // into a new game.
    ASSERT_TRUE(
        stage.framesUntil([] { return BotStage::game() != nullptr && BotStage::game()->music().started(); }, 900));
}

TEST(Autoplay, GivingUpEndsTheGameSoonWithAScore) {
    BotStage stage("autoplay-give-up");
    AutoplayOptions options;
    options.seed = 7;
    options.games = 1;
    options.giveUp = true;
    app::Autoplay& bot = stage.start(options);
    GameScene* game = startGame(stage);
    ASSERT_NE(game, nullptr);
    // The ball goes up again and again and is never caught; the hits end
    // the game well inside two minutes.
    ASSERT_TRUE(stage.framesUntil([&] { return bot.done(); }, 120 * 60));
    ASSERT_EQ(bot.results().size(), 1u);
    const app::AutoplayResult& result = bot.results()[0];
    EXPECT_FALSE(result.quit);
    EXPECT_GT(result.score, 0u);
    EXPECT_LT(result.playTime, 120.0f);
    EXPECT_GE(bot.stats().launches, 2);
    EXPECT_EQ(bot.stats().catches, 0);
    EXPECT_GE(bot.stats().ballsLost, 1);
    EXPECT_GE(bot.stats().hitsTaken, 1);
}

TEST(AutoplayPath, CountsTheStepsOfABugBlasterChance) {
    // A power-up 24 points over the Blaster's centre falling 1 point a step,
    // touching the hull at 13.5 and out of reach above 17.
    struct Case {
        float height, touch, fall, reach, across;
        int first, last;
    } cases[] = {
        {24.0f, 13.5f, 1.0f, 17.0f, 0.0f, 8, 12},    // in reach after step 8; not touching until after step 10
        {24.0f, 13.5f, 1.0f, 17.0f, 8.0f, 10, 12},   // standing 8 off its line: in reach lower down
        {15.0f, 13.5f, 1.0f, 17.0f, 0.0f, 1, 3},     // in reach now
        {13.0f, 13.5f, 1.0f, 17.0f, 0.0f, 1, 1},     // touching now: picked up at the next look, with it
        {-30.0f, 13.5f, 1.0f, 17.0f, 0.0f, 1, -14},  // gone past, far below: never
        {24.0f, 13.5f, 0.0f, 17.0f, 0.0f, 1, 0},     // not falling: never
        {24.0f, 13.5f, 1.0f, 17.0f, 17.5f, 1, 0},    // too far off its line: never
    };
    for (const Case& c : cases) {
        const app::StepWindow window = app::reachWindow(c.height, c.touch, c.fall, c.reach, c.across);
        EXPECT_EQ(window.first, c.first) << c.height << " " << c.across;
        EXPECT_EQ(window.last, c.last) << c.height << " " << c.across;
    }
    // A ball that reaches the bottom during step s is found lost at the look
    // of step s + 1; one on the line already at the next look.
    EXPECT_EQ(app::lossStep(0.0f, 0.1f), 1);
    EXPECT_EQ(app::lossStep(0.05f, 0.1f), 2);
    EXPECT_EQ(app::lossStep(0.25f, 0.1f), 4);
}

// The bot's counts against the game's own physics and contact walk: a
// power-up falls onto the still Blaster while the ball, beside it, is due at
// the bottom at step k; the Bug Blaster must start exactly at the steps the
// bot counts on.
TEST(AutoplayBugBlaster, TheStepsItCountsOnAreTheGames) {
    BotStage stage("autoplay-bug-blaster-steps");
    stage.start(AutoplayOptions());
    GameScene* g = startGame(stage);
    ASSERT_NE(g, nullptr);
    constexpr float dt = 1.0f / 60.0f;
    auto step = [&] { stage.stage->frames(1, dt); };
    Blaster* blaster = g->playfield().blaster();
    Ball* ball = g->playfield().ball();
    PowerUp* powerUp = g->powerUps().powerUps()[0];
    const qe::Size win = g->view().winSize;
    int started = 0;
    for (int k = 1; k <= 14; ++k) {
        SCOPED_TRACE(testing::Message() << "the ball lost at step " << k);
        g->powerUps().endBugBlaster();
        blaster->m_bInvulnerable = blaster->m_bLaunchLocked = false;
        blaster->m_fInvulnerableTime = 0.0f;
        if (blaster->m_pBallJoint) blaster->LaunchBall(blaster->m_pBody->GetWorldCenter() + b2Vec2(0.0f, 5.0f));
        ASSERT_EQ(blaster->m_pBallJoint, nullptr);
        const b2Vec2 centre = blaster->m_pBody->GetWorldCenter();
        powerUp->SetActive(true, centre + b2Vec2(0.0f, 24.0f / kPTM_Ratio));
        step();  // in play from here
        const app::StepWindow window = app::bugBlasterWindow(*blaster, *powerUp, dt, 0.0f);
        ASSERT_LE(window.first, window.last);
        ASSERT_LT(window.first, 12);
        ASSERT_GT(window.last, 3);

        // The ball well beside the Blaster, falling at 150 points a second.
        const float speed = 150.0f;
        const float radius = kPTM_Ratio * ball->m_pFixture->GetShape()->m_radius;
        const float x = kPTM_Ratio * centre.x + (kPTM_Ratio * centre.x < win.width * 0.5f ? 150.0f : -150.0f);
        const float y = radius + speed * dt * (static_cast<float>(k) - 1.5f) + 0.5f;
        ball->m_pBody->SetTransform(b2Vec2(x / kPTM_Ratio, y / kPTM_Ratio), 0.0f);
        ball->m_pBody->SetLinearVelocity(b2Vec2(0.0f, -speed / kPTM_Ratio));
        app::Crossing loss;
        ASSERT_EQ(app::ballLossStep(*ball, win, dt, 4.0f, loss), k);

        int steps = 0;
        while (!blaster->m_pBallJoint && steps < 40) {
            step();
            ++steps;
        }
        EXPECT_EQ(steps, k);
        EXPECT_EQ(g->powerUps().bugBlasterTime() > 0.0f, window.contains(k)) << window.first << ".." << window.last;
        started += g->powerUps().bugBlasterTime() > 0.0f ? 1 : 0;
        EXPECT_FALSE(powerUp->m_bActive);
    }
    EXPECT_GE(started, 4);
}

// With --bug-blaster --give-up the bot plays for a Bug Blaster, through
// touches alone, and gives up once it has had one.
TEST(Autoplay, PlaysForABugBlasterAndThenGivesUp) {
    BotStage stage("autoplay-bug-blaster");
    AutoplayOptions options;
    options.seed = 1;
    options.games = 1;
    options.bugBlaster = true;
    options.giveUp = true;
    app::Autoplay& bot = stage.start(options);
    ASSERT_NE(startGame(stage), nullptr);
    ASSERT_TRUE(stage.framesUntil([&] { return bot.done(); }, 400 * 60));
    EXPECT_EQ(bot.stats().bugBlasters, 1);
    EXPECT_EQ(bot.stats().bugBlasterTries, 1);
    // The Bug Blaster lasts 30 s; giving up ends the game soon after.
    EXPECT_LT(bot.results()[0].playTime, 240.0f);
    bot.printSummary();
    EXPECT_NE(stage.printed().find(" bug_blasters=1 "), std::string::npos) << stage.printed();
}

TEST(Autoplay, QuitsToTheMainMenuWhenAskedAndStartsTheNextGameFromThere) {
    BotStage stage("autoplay-quit");
    GameGlobal::inst().Played_Tutorial.m_bValue = true;
    AutoplayOptions options;
    options.seed = 55;
    options.quitToMenu = true;
    stage.start(options);
    GameScene* game = startGame(stage);
    ASSERT_NE(game, nullptr);
    stage.frame();
    game->playfield().blaster()->ProjectileHit(100.0f);
    ASSERT_TRUE(stage.framesUntil([] { return onStage<MainMenuScene>() != nullptr; }, 900));
    ASSERT_TRUE(stage.framesUntil([] { return BotStage::game() != nullptr; }, 900));
}

TEST(Autoplay, WalksTheFrontEndFromTheSplashIntoAGame) {
    BotStage stage("autoplay-front");
    GameGlobal::inst().Played_Tutorial.m_bValue = false;  // a first run: the tutorial comes first
    AutoplayOptions options;
    options.seed = 8;
    app::Autoplay& bot = stage.start(options);
    qe::Director::inst()->runWithScene(SplashScene::scene());
    bool sawMenu = false, sawTutorial = false, sawLoading = false;
    ASSERT_TRUE(stage.framesUntil(
        [&] {
            sawMenu = sawMenu || onStage<MainMenuScene>();
            sawTutorial = sawTutorial || onStage<TutorialScene>();
            if (onStage<LoadingScene>()) {
                sawLoading = true;
                SDL_Delay(2);  // its pictures load on another thread, in wall time
            }
            return BotStage::game() != nullptr;
        },
        60 * 60));
    EXPECT_TRUE(sawMenu);
    EXPECT_TRUE(sawTutorial);
    EXPECT_TRUE(sawLoading);
    // A flag, the start button and the three tutorial pages at least.
    EXPECT_GE(bot.stats().menuTaps, 5);
    // And it plays.
    ASSERT_TRUE(stage.framesUntil([] { return BotStage::game() && BotStage::game()->music().started(); }, 30));
    ASSERT_TRUE(stage.framesUntil([&] { return bot.stats().launches > 0; }, 120));
}

TEST(Autoplay, ResumesAPausedGameFromThePauseMenu) {
    BotStage stage("autoplay-pause");
    AutoplayOptions options;
    stage.start(options);
    GameScene* game = startGame(stage);
    ASSERT_NE(game, nullptr);
    for (int i = 0; i < 30; ++i) stage.frame();
    game->setInPause(true);  // as the background would
    const float playTime = game->view().playTime;
    ASSERT_TRUE(stage.framesUntil([&] { return !game->getInPause(); }, 120));
    EXPECT_FALSE(game->pause().menu()->isVisible());
    stage.frame();
    EXPECT_GT(game->view().playTime, playTime);
}

TEST(Autoplay, SoakActionsPauseAndResumeAndTheGameGoesOn) {
    BotStage stage("autoplay-soak");
    AutoplayOptions options;
    options.seed = 3;
    options.soakActions = true;
    app::Autoplay& bot = stage.start(options);
    GameScene* game = startGame(stage);
    ASSERT_NE(game, nullptr);
    for (int i = 0; i < 120 * 60 && BotStage::game() == game && bot.stats().pauses < 2; ++i) stage.frame();
    EXPECT_GE(bot.stats().pauses, 2);
    for (int i = 0; i < 120; ++i) stage.frame();
    if (BotStage::game() == game) {
        EXPECT_FALSE(game->getInPause());
    }
}

TEST(Autoplay, JitteryStepsComeFromTheSeedAndAWaitingGameGetsTheFixedOne) {
    auto steps = [](long seed) {
        BotStage stage("autoplay-jitter");
        AutoplayOptions options;
        options.seed = seed;
        options.jitterDt = true;
        options.fixedDt = 0.02f;
        app::Autoplay& bot = stage.start(options);
        std::vector<float> out;
        for (int i = 0; i < 2000; ++i) out.push_back(bot.nextDt());
        return out;
    };
    const std::vector<float> a = steps(5);
    EXPECT_EQ(a, steps(5));
    EXPECT_NE(a, steps(6));
    int stalls = 0;
    for (float dt : a) {
        if (dt == 0.25f) {
            ++stalls;
            continue;
        }
        EXPECT_GE(dt, 0.005f);
        EXPECT_LE(dt, 0.05f);
    }
    EXPECT_GE(stalls, 1);
    EXPECT_LE(stalls, 40);

    // A game that has not had its music yet does not move, whatever the step.
    BotStage stage("autoplay-jitter-wait");
    AutoplayOptions options;
    options.jitterDt = true;
    options.fixedDt = 0.02f;
    app::Autoplay& bot = stage.start(options);
    GameScene::prepareAssets();
    qov::installHost(nullptr);  // nobody reports the preload
    qe::Director::inst()->runWithScene(GameScene::scene());
    stage.stage->frames(1);
    ASSERT_NE(BotStage::game(), nullptr);
    ASSERT_FALSE(BotStage::game()->music().started());
    for (int i = 0; i < 50; ++i) EXPECT_EQ(bot.nextDt(), 0.02f);
}

TEST(Autoplay, FlushesTheStoredSettingsEveryNFramesWhenAsked) {
    BotStage stage("autoplay-flush");
    AutoplayOptions options;
    options.flushEvery = 10;
    app::Autoplay& bot = stage.start(options);
    startGame(stage);
    for (int i = 0; i < 95; ++i) stage.frame();
    EXPECT_EQ(bot.stats().flushes, 9);
    qe::StoredSettings::inst()->reload();
    EXPECT_EQ(qe::StoredSettings::inst()->getIntegerForKey(app::Autoplay::kFlushCountKey), 9);
}

TEST(AutoplayOptions, AreReadFromTheCommandLine) {
    app::CommandLine line;
    std::string error;
    const char* argv[] = {"quovana",        "--autoplay",    "--games", "3",         "--jitter-dt",  "--soak-actions",
                          "--quit-to-menu", "--flush-every", "7",       "--give-up", "--bug-blaster"};
    ASSERT_TRUE(app::parseCommandLine(11, argv, line, error)) << error;
    EXPECT_TRUE(line.autoplay);
    EXPECT_EQ(line.games, 3);
    EXPECT_TRUE(line.jitterDt);
    EXPECT_TRUE(line.soakActions);
    EXPECT_TRUE(line.quitToMenu);
    EXPECT_EQ(line.flushEvery, 7);
    EXPECT_TRUE(line.giveUp);
    EXPECT_TRUE(line.bugBlaster);

    for (const char* bad : {"0", "-2", "many", ""}) {
        app::CommandLine other;
        const char* args[] = {"quovana", "--games", bad};
        EXPECT_FALSE(app::parseCommandLine(3, args, other, error)) << bad;
        EXPECT_NE(error.find("--games"), std::string::npos);
    }
    for (const auto& [text, track] : {std::pair{"1", 1}, {"11", 11}, {"0", -1}, {"12", -1}, {"x", -1}}) {
        app::CommandLine withTrack;
        const char* args[] = {"quovana", "--track", text};
        EXPECT_EQ(app::parseCommandLine(3, args, withTrack, error), track > 0) << text;
        if (track > 0) {
            EXPECT_EQ(withTrack.track, track);
        }
    }
    app::CommandLine other;
    const char* missing[] = {"quovana", "--flush-every"};
    EXPECT_FALSE(app::parseCommandLine(2, missing, other, error));
    EXPECT_NE(app::usageText().find("--autoplay"), std::string::npos);
}

}  // namespace
