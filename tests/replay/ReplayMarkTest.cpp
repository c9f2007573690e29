// A recorded game's row on the high-score screen has a mark; touching it,
// or choosing it with the arrows and Enter, plays that very game back in
// the window's frame loop (the game on stage, its seed, its frames, its
// result), then the high-score screen comes back, as it does at once when
// Escape leaves the playback. The playback stores no
// score, posts nothing, unlocks nothing and records no replay of its own.

#include <gtest/gtest.h>

#include <SDL.h>
#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/ControlsFixture.h"
#include "app/DesktopControls.h"
#include "app/ReplayRun.h"
#include "config/Highscores.h"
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
#include "replay/ReplayRecorder.h"
#include "replay/ReplayStore.h"
#include "results/Achievements.h"
#include "results/HighscoresScene.h"
#include "support/CountingHost.h"
#include "support/HeadlessStage.h"
#include "text/GameText.h"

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
    bool tagged = true;      // "REPLAY" on screen on every frame the game showed
    std::string pausedSign;  // the sign while Space held it, if it did
    std::string endSign;     // the sign once the game had ended
    int endFrames = 0;       // frames from the end to going back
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
                const qe::BitmapLabel* tag = run->tag();
                watched.tagged = watched.tagged && tag && tag->isVisible() &&
                                 tag->parent() == qe::Director::inst()->runningScene() &&
                                 tag->string().rfind("REPLAY", 0) == 0;
            }
            const qe::BitmapLabel* sign = run->sign();
            if (sign && sign->isVisible()) {
                if (run->player()->ended()) {
                    watched.endSign = sign->string();
                    watched.endFrames += 1;
                } else {
                    watched.pausedSign = sign->string();
                }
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

    {
        // The mark is a button a finger can hit: its pill (32 of the
        // picture's 40 points) at least 24 points high.
        qt::HeadlessStage stage;
        qe::Director::inst()->runWithScene(HighscoresScene::scene(0));
        stage.frames(1);
        const qe::MenuItem* mark = nullptr;
        for (const auto& layer : qe::Director::inst()->runningScene()->children())
            for (const auto& child : layer->children())
                if (auto* menu = dynamic_cast<qe::Menu*>(child.get()); menu && !menu->items().empty())
                    mark = menu->items().front();
        ASSERT_NE(mark, nullptr);
        EXPECT_GE(mark->contentSize().height * mark->scale() * 32.0f / 40.0f, 24.0f - 1e-3f);
        qe::Director::inst()->end();
    }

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
        {"Space pauses and resumes it",
         [touchMark, press](qe::Runner& runner, int frame) {
             touchMark(runner, frame);
             if (frame == 100 || frame == 130) press(runner, SDLK_SPACE);
         },
         true},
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
        EXPECT_TRUE(watched.tagged) << "a frame of the game played back without its tag";
        EXPECT_EQ(watched.pausedSign,
                  std::string(way.name).rfind("Space", 0) == 0 ? GameText::sharedManager()->GetText(64) : "");
        if (way.toTheEnd) {
            EXPECT_EQ(watched.endSign, GameText::sharedManager()->GetText(51));
            EXPECT_GE(watched.endFrames, 110) << "the end shows for about two seconds before going back";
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
        // Damaged once the screen is up with its mark (the screen marks only
        // the games it can play back when it is made).
        if (frame == 2)
            std::ofstream(played.path, std::ios::binary | std::ios::trunc) << "QOVR\x02 not what was recorded";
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

// The playback's keys, as --help names them: "A or B pauses, C or D plays
// it four times as fast". Each named key is read by the playback as said.
TEST_F(ReplayMark, TheKeysTheHelpNamesAreTheOnesThePlaybackReads) {
    rt::GameHooks headless;
    headless.musicAtOnce = true;
    ASSERT_FALSE(rt::recordGame(31, headless).path.empty());
    const std::string usage = app::usageText();
    const size_t line = usage.find("--replay FILE");
    ASSERT_NE(line, std::string::npos);
    const size_t open = usage.find('(', line), close = usage.find(')', open);
    std::string said = usage.substr(open + 1, close - open - 1);
    for (size_t at; (at = said.find("\n")) != std::string::npos;) {
        const size_t text = said.find_first_not_of(' ', at + 1);
        said.replace(at, text - at, " ");
    }
    // Key names per action, as SDL names keys ("Right", "D", "Space").
    auto keysBefore = [&said](const std::string& verb) {
        std::vector<std::string> names;
        const size_t end = said.find(" " + verb);
        if (end == std::string::npos) return names;
        const size_t begin = said.rfind(", ", end);
        std::string keys =
            said.substr(begin == std::string::npos ? 0 : begin + 2, end - (begin == std::string::npos ? 0 : begin + 2));
        for (size_t at; (at = keys.find(" or ")) != std::string::npos; keys.erase(0, at + 4))
            names.push_back(keys.substr(0, at));
        names.push_back(keys);
        return names;
    };
    const std::vector<std::string> pause = keysBefore("pauses"), fast = keysBefore("plays it four times as fast");
    ASSERT_FALSE(pause.empty()) << said;
    ASSERT_FALSE(fast.empty()) << said;

    constexpr int kPress = 10, kLeave = 110;
    auto watchPressing = [](SDL_Keycode key) {
        return watchFromTheScores([key](qe::Runner& runner, int frame) {
            auto tap = [&runner](SDL_Keycode code) {
                runner.handleEvent(dt::keyEvent(code, true));
                runner.handleEvent(dt::keyEvent(code, false));
            };
            if (frame == 3) runner.injectTouch(qe::TouchPhase::Began, 0, markCentre());
            if (frame == 4) runner.injectTouch(qe::TouchPhase::Ended, 0, markCentre());
            if (frame == kPress) tap(key);
            if (frame == kLeave) tap(SDLK_ESCAPE);
        });
    };
    ts::QuietHost quiet(true);
    qov::installHost(&quiet);
    for (const std::string& name : fast) {
        const SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
        ASSERT_NE(key, SDLK_UNKNOWN) << name;
        EXPECT_GT(watchPressing(key).frames, 3u * (kLeave - kPress)) << name << " plays it fast";
    }
    for (const std::string& name : pause) {
        const SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
        ASSERT_NE(key, SDLK_UNKNOWN) << name;
        EXPECT_LT(watchPressing(key).frames, static_cast<std::uint64_t>(kPress)) << name << " pauses it";
    }
    qov::installHost(nullptr);
}

// A replay names the language it was played in; one this game has no texts
// for is refused as it is read (watching it or --verify: exit 2), with the
// reason. The same bytes naming a known language play.
TEST_F(ReplayMark, AReplayInALanguageTheGameDoesNotKnowIsRefused) {
    replay::ReplayRecorder::inst().setLanguage("it");
    rt::GameHooks headless;
    headless.musicAtOnce = true;
    const rt::Played played = rt::recordGame(31, headless);
    ASSERT_FALSE(played.bytes.empty());
    const std::string dir = qt::makeTempDirectory("replay-language");
    auto withLanguage = [&](const char* code) {
        std::string bytes = played.bytes.substr(0, played.bytes.size() - 4);
        const size_t at = bytes.find(std::string("\x02it"), bytes.find(QUOVANA_VERSION));
        EXPECT_NE(at, std::string::npos);
        if (at == std::string::npos) return std::string();
        bytes.replace(at + 1, 2, code);
        const uLong sum = crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>(sum >> (8 * i));
        const std::string path = dir + "/" + code + ".qovr";
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    };
    for (const char* code : {"xx", "fr"}) {
        const std::string path = withLanguage(code);
        replay::Replay read;
        std::string error;
        ASSERT_TRUE(replay::readReplayFile(path, read, error)) << error;
        ASSERT_EQ(read.header.language, code);
        testing::internal::CaptureStderr();
        app::ReplayRun run;
        const bool loaded = run.load(path);
        const std::string said = testing::internal::GetCapturedStderr();
        if (std::string(code) == "xx") {
            EXPECT_FALSE(loaded);
            EXPECT_NE(said.find("a language this game does not know (\"xx\")"), std::string::npos) << said;
        } else {
            EXPECT_TRUE(loaded) << said;
        }
    }
    replay::ReplayRecorder::inst().setLanguage("en");
}

// The bytes again as another physics build would have written them (its id
// in place of ours, the checksum mended).
std::string fromAnotherPhysicsBuild(std::string bytes) {
    const std::string ours = replay::thisPhysicsBuild();
    const std::size_t at = bytes.find(ours);
    if (at == std::string::npos || ours.empty()) return {};
    bytes.replace(at, ours.size(), std::string(ours.size(), ours[0] == 'f' ? '0' : 'f'));
    const std::size_t body = bytes.size() - 4;
    const auto sum =
        static_cast<std::uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(body)));
    for (int i = 0; i < 4; ++i) bytes[body + i] = static_cast<char>(sum >> (8 * i));
    return bytes;
}

TEST_F(ReplayMark, AGameOfAnotherPhysicsBuildKeepsItsScoreButHasNoMark) {
    rt::GameHooks headless;
    headless.musicAtOnce = true;
    const rt::Played played = rt::recordGame(31, headless);
    ASSERT_FALSE(played.path.empty()) << "the game did not end or was not stored";
    EXPECT_TRUE(replay::playableHere(played.path));
    qt::HeadlessStage stage;
    qe::Director::inst()->runWithScene(HighscoresScene::scene(0));
    qe::Director::inst()->mainLoop(1.0f / 60.0f);
    EXPECT_GT(markCentre().x, 0.0f) << "this build's game has its mark";

    const std::string other = fromAnotherPhysicsBuild(played.bytes);
    ASSERT_FALSE(other.empty());
    {
        std::ofstream out(played.path, std::ios::binary | std::ios::trunc);
        out << other;
    }
    replay::Replay read;
    std::string error;
    ASSERT_TRUE(replay::readReplay(other, read, error)) << error;
    EXPECT_FALSE(replay::playableHere(played.path));
    qe::Director::inst()->replaceScene(HighscoresScene::scene(0));
    qe::Director::inst()->mainLoop(1.0f / 60.0f);
    qe::Director::inst()->mainLoop(1.0f / 60.0f);
    EXPECT_LT(markCentre().x, 0.0f) << "another build's game has no mark";
    EXPECT_EQ(Highscores::inst().m_lScores.front(), played.score);
}

}  // namespace
