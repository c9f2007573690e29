// A recorded game's row on the high-score screen has a mark; touching it,
// or choosing it with the arrows and Enter, plays that very game back in
// the window's frame loop (the game on stage, its seed, its frames, its
// result), then the high-score screen comes back, as it does at once when
// Escape leaves the playback. The playback stores no
// score, posts nothing, unlocks nothing and records no replay of its own.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/DesktopControls.h"
#include "app/ReplayRun.h"
#include "config/Highscores.h"
#include "desktop/ControlsFixture.h"
#include "engine/BitmapLabel.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/OnStage.h"
#include "game/GameApp.h"
#include "game/GameRandom.h"
#include "game/GameScene.h"
#include "game/MusicSequencer.h"
#include "platform/Runner.h"
#include "replay/RecordedGame.h"
#include "replay/ReplayStore.h"
#include "results/Achievements.h"
#include "results/HighscoresScene.h"
#include "support/CountingHost.h"
#include "support/HeadlessStage.h"

using namespace qov;

namespace {

// The one mark on the screen, in window points (none: far off).
qe::Point markCentre() {
    qe::Node* scene = qe::Director::inst()->runningScene();
    for (const auto& layer : scene ? scene->children() : std::vector<qe::RefPtr<qe::Node>>{})
        for (const auto& child : layer->children())
            if (auto* menu = dynamic_cast<qe::Menu*>(child.get()); menu && !menu->items().empty()) {
                const qe::MenuItem* mark = menu->items().front();
                return menu->convertToWorldSpace(mark->position());
            }
    return {-1000.0f, -1000.0f};
}

std::vector<bool> unlockedFlags() {
    std::vector<bool> flags;
    for (int i = 0; i < Achievements::kAchievementCount; ++i)
        flags.push_back(Achievements::inst().IsUnlocked(static_cast<AchievementId>(i)));
    return flags;
}

std::vector<std::string> storedPaths() {
    std::vector<std::string> paths;
    for (const replay::StoredReplay& stored : replay::storedReplays()) paths.push_back(stored.path);
    return paths;
}

// What the frame loop showed while the chosen replay played.
struct Watched {
    bool gameShown = false;
    long seed = -1;
    bool finished = false;
    bool ended = false;
    std::uint64_t frames = 0;
    std::string mismatch;
    bool scoresBack = false;  // the high-score screen came back after it
    bool seedOverrideAfter = true;
    int firstTrackAfter = 0;
};

// The high-score screen in the desktop's frame loop (keys through the
// desktop controls, chosen replays through ChosenReplay); `choose` acts on
// the given frame.
Watched watchFromTheScores(const std::function<void(qe::Runner&, int frame)>& choose) {
    Watched watched;
    qt::HeadlessStage stage;
    GameApp application;  // the recorded trip to the background reaches the game through it
    qe::RunnerOptions options;
    options.headless = true;
    options.frames = 60 * 60 * 20;
    qe::Runner runner(options);
    app::DesktopControls controls(runner);
    app::ChosenReplay chosen(runner, true);
    int frame = 0;
    int framesAfter = -1;
    runner.beforeFrame = [&](float dt) {
        choose(runner, frame++);
        if (const app::ReplayRun* run = chosen.playing()) {
            if (qe::onStage<GameScene>()) {
                watched.gameShown = true;
                watched.seed = game::lastSeed();
            }
            if (run->finished()) {
                watched.finished = true;
                watched.ended = run->player()->ended();
                watched.frames = run->player()->framesRun();
                watched.mismatch = run->player()->mismatch() + run->player()->error();
            }
        }
        if (!chosen.beforeFrame()) controls.beforeFrame(dt);
        if (watched.finished && !chosen.playing() && framesAfter < 0) framesAfter = 0;
        if (framesAfter >= 0 && ++framesAfter > 3) {
            watched.scoresBack = qe::onStage<HighscoresScene>() != nullptr;
            runner.requestStop();
        }
    };
    runner.run([] {
        qe::Director::inst()->runWithScene(HighscoresScene::scene(0));
        return true;
    });
    qe::Director::inst()->setRenderer(&stage.renderer());
    watched.seedOverrideAfter = game::hasSeedOverride();
    watched.firstTrackAfter = MusicSequencer::firstTrack();
    return watched;
}

using ReplayMark = rt::ShortGames;

TEST_F(ReplayMark, TouchingOrChoosingTheMarkPlaysThatGameBackAndKeepsNothing) {
    // Recorded as the first scene of its run, so the playback (from a
    // screen already shown) must still have it on stage before its first frame.
    rt::GameHooks headless;
    headless.musicAtOnce = true;
    const rt::Played played = rt::recordGame(31, headless);
    ASSERT_FALSE(played.path.empty()) << "the game did not end or was not stored";
    replay::Replay recorded;
    std::string error;
    ASSERT_TRUE(replay::readReplay(played.bytes, recorded, error)) << error;
    ASSERT_EQ(Highscores::inst().m_lScores.front(), played.score);
    ASSERT_FALSE(game::hasSeedOverride());

    const auto touchMark = [](qe::Runner& runner, int frame) {
        if (frame == 3) runner.injectTouch(qe::TouchPhase::Began, 0, markCentre());
        if (frame == 4) runner.injectTouch(qe::TouchPhase::Ended, 0, markCentre());
    };
    const auto press = [](qe::Runner& runner, SDL_Keycode key) {
        runner.handleEvent(dt::keyEvent(key, true));
        runner.handleEvent(dt::keyEvent(key, false));
    };
    constexpr int kLeaveFrame = 300;
    struct Way {
        const char* name;
        std::function<void(qe::Runner&, int frame)> choose;
        bool toTheEnd;  // else left with Escape on kLeaveFrame
    };
    const Way ways[] = {
        {"a touch on the mark", touchMark, true},
        {"Down, then Enter",
         [press](qe::Runner& runner, int frame) {
             if (frame == 3) press(runner, SDLK_DOWN);
             if (frame == 5) press(runner, SDLK_RETURN);
         },
         true},
        {"Escape during the playback",
         [touchMark, press](qe::Runner& runner, int frame) {
             touchMark(runner, frame);
             if (frame == kLeaveFrame) press(runner, SDLK_ESCAPE);
         },
         false},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        const std::vector<unsigned long long> scores = Highscores::inst().m_lScores;
        const std::vector<std::string> replays = storedPaths();
        const std::vector<bool> unlocked = unlockedFlags();
        ts::QuietHost quiet(true);
        ts::CountingHost host(quiet);
        qov::installHost(&host);

        const Watched watched = watchFromTheScores(way.choose);
        qov::installHost(nullptr);

        EXPECT_TRUE(watched.gameShown);
        EXPECT_EQ(watched.seed, recorded.header.seed);
        EXPECT_TRUE(watched.finished);
        if (way.toTheEnd) {
            EXPECT_TRUE(watched.ended);
            EXPECT_EQ(watched.frames, recorded.trailer.frames);
            EXPECT_EQ(watched.mismatch, "");
        } else {
            EXPECT_FALSE(watched.ended);
            EXPECT_LT(watched.frames, static_cast<std::uint64_t>(kLeaveFrame));
        }
        EXPECT_TRUE(watched.scoresBack);
        // Nothing kept: no score, no post, no unlock, no replay of its own.
        EXPECT_EQ(Highscores::inst().m_lScores, scores);
        EXPECT_EQ(storedPaths(), replays);
        EXPECT_EQ(unlockedFlags(), unlocked);
        EXPECT_EQ(host.count("postScore"), 0);
        EXPECT_EQ(host.count("unlockAchievement"), 0);
        EXPECT_EQ(host.count("updateAchievementPercentage"), 0);
        // The next game is the player's own: no seed or track of the replay's.
        EXPECT_FALSE(watched.seedOverrideAfter);
        EXPECT_EQ(watched.firstTrackAfter, 1);
    }
}

// The texts of the labels under `node`.
void labelTexts(const qe::Node& node, std::vector<std::string>& out) {
    if (const auto* label = dynamic_cast<const qe::BitmapLabel*>(&node)) out.push_back(label->string());
    for (const auto& child : node.children()) labelTexts(*child, out);
}

TEST_F(ReplayMark, ADamagedReplayChosenOnTheScreenIsRefusedThere) {
    rt::GameHooks headless;
    headless.musicAtOnce = true;
    const rt::Played played = rt::recordGame(32, headless);
    ASSERT_FALSE(played.path.empty()) << "the game did not end or was not stored";
    std::ofstream(played.path, std::ios::binary | std::ios::trunc) << "QOVR\x01 not what was recorded";

    qt::HeadlessStage stage;
    GameApp application;
    qe::RunnerOptions options;
    options.headless = true;
    options.frames = 60;
    qe::Runner runner(options);
    app::DesktopControls controls(runner);
    app::ChosenReplay chosen(runner, true);
    int frame = 0;
    bool played_back = false;
    std::vector<std::string> texts;
    runner.beforeFrame = [&](float dt) {
        if (frame == 3) runner.injectTouch(qe::TouchPhase::Began, 0, markCentre());
        if (frame == 4) runner.injectTouch(qe::TouchPhase::Ended, 0, markCentre());
        if (!chosen.beforeFrame()) controls.beforeFrame(dt);
        played_back = played_back || chosen.playing();
        if (++frame == 20) {
            EXPECT_TRUE(qe::onStage<HighscoresScene>());
            labelTexts(*qe::Director::inst()->runningScene(), texts);
            runner.requestStop();
        }
    };
    runner.run([] {
        qe::Director::inst()->runWithScene(HighscoresScene::scene(0));
        return true;
    });
    qe::Director::inst()->setRenderer(&stage.renderer());
    EXPECT_FALSE(played_back);
    const std::string said = "This replay cannot be played: the replay is damaged or truncated";
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [&](const std::string& t) { return t.rfind(said, 0) == 0; }), 1)
        << testing::PrintToString(texts);
}

}  // namespace
