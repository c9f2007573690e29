// A replay watched in a frame loop of irregular frames, whose music layers
// come in only between frames and later than they did in the recording, as
// a page's downloads do: its one thread hands a finished fetch over only
// once the frame has returned. The watch plays the recorded game all the
// same (to its recorded end, frame for frame), holding a frame for as many
// of the loop's frames as its completion takes, at 1x and at 4x.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ReplayRun.h"
#include "engine/Director.h"
#include "engine/MainThread.h"
#include "engine/OnStage.h"
#include "engine/Scene.h"
#include "game/GameApp.h"
#include "game/GameScene.h"
#include "platform/Runner.h"
#include "platform/RunnerPlatform.h"
#include "replay/RecordedGame.h"
#include "replay/ReplayPlayer.h"
#include "results/HighscoresScene.h"
#include "support/HeadlessStage.h"
#include "support/QuietHost.h"

using namespace qov;

namespace {

// Music preloads answered as a page's fetches are: a few frames on, and only
// between two frames, never during one.
class DownloadingHost final : public ts::QuietHost {
public:
    void preloadQOVMusicAsync(const char* name) override {
        ++preloads;
        m_vFetching.push_back({name, 3 + static_cast<int>(m_vFetching.size() % 5)});
    }
    // The page's turn between two frames.
    void betweenFrames() {
        for (Fetch& fetch : m_vFetching)
            if (fetch.frames > 0 && --fetch.frames == 0)
                qe::postToMainThread("music:" + fetch.name,
                                     [file = fetch.name] { QOVAudioEngine::preloadComplete(file.c_str()); });
    }

private:
    struct Fetch {
        std::string name;
        int frames;
    };
    std::vector<Fetch> m_vFetching;
};

// A page's frames: their times as irregular as a loaded page's (from 4 ms
// to a quarter of a second), the page's own turn after each.
class PagePlatform final : public qe::RunnerPlatform {
public:
    explicit PagePlatform(DownloadingHost& host) : m_host(host) {}
    SDL_Renderer* open() override { return nullptr; }
    int loop(const qe::RunnerLoop& loop) override {
        while (loop.frame()) m_host.betweenFrames();
        return loop.finish();
    }
    float frameTime() override {
        static constexpr float kTimes[] = {0.004f, 0.1f, 0.0167f, 0.05f, 0.25f, 0.0333f, 0.008f};
        return kTimes[m_uFrame++ % std::size(kTimes)];
    }
    qe::WindowPlacement placement() const override { return {}; }

private:
    DownloadingHost& m_host;
    unsigned m_uFrame = 0;
};

struct Watch {
    bool ended = false;
    std::string mismatch;
    std::uint64_t frames = 0;
    int heldFrames = 0;  // frames of the loop in which no recorded frame ran
    bool scoresBack = false;
};

// Watches the stored replay as ?replay=URL and --watch do (chosen from the
// high-score screen, which follows it); `fast` from the game's 10th frame.
Watch watch(const std::string& path, bool fast) {
    Watch out;
    qt::HeadlessStage stage;
    GameApp application;
    DownloadingHost host;
    qov::installHost(&host);
    qe::RunnerOptions options;
    options.frames = 60 * 60 * 20;
    qe::Runner runner(options, std::make_unique<PagePlatform>(host));
    app::ChosenReplay chosen(runner, true);
    int frame = 0;
    std::uint64_t lastFrames = 0;
    bool finished = false;
    runner.beforeFrame = [&](float) {
        if (++frame == 2) replay::ReplayPlayer::requestPlayback(path);
        if (const app::ReplayRun* run = chosen.playing(); run && !finished) {
            const replay::ReplayPlayer& player = *run->player();
            if (fast && player.framesRun() == 10 && runner.onKey) runner.onKey(qe::Key::D, true);
            if (qe::onStage<GameScene>() && !player.done() && player.framesRun() == lastFrames && lastFrames > 0)
                ++out.heldFrames;
            lastFrames = player.framesRun();
            if (run->finished()) {
                finished = true;
                out.ended = player.ended();
                out.frames = player.framesRun();
                out.mismatch = player.mismatch() + player.error();
            }
        }
        chosen.beforeFrame();
        if (finished && !chosen.playing()) {
            out.scoresBack = qe::onStage<HighscoresScene>() != nullptr;
            runner.requestStop();
        }
    };
    runner.run([] {
        qe::Director::inst()->runWithScene(HighscoresScene::scene(0));
        return true;
    });
    qov::installHost(nullptr);
    return out;
}

using ReplayWatch = rt::ShortGames;

TEST_F(ReplayWatch, AWatchPlaysTheRecordedStepsHoweverLateItsMusicComesAndWhateverTheFrameTimes) {
    // Recorded headless (its music in on the next frame), as the corpus is.
    rt::GameHooks headless;
    headless.musicAtOnce = true;
    const rt::Played played = rt::recordGame(31, headless);
    ASSERT_FALSE(played.path.empty()) << "the game did not end or was not stored";
    replay::Replay recorded;
    std::string error;
    ASSERT_TRUE(replay::readReplay(played.bytes, recorded, error)) << error;

    for (const bool fast : {false, true}) {
        SCOPED_TRACE(fast ? "at 4x" : "at 1x");
        const Watch watched = watch(played.path, fast);
        EXPECT_TRUE(watched.ended);
        EXPECT_EQ(watched.mismatch, "");
        EXPECT_EQ(watched.frames, recorded.trailer.frames);
        // The music was late: the watch held frames for it.
        EXPECT_GT(watched.heldFrames, 0);
        EXPECT_TRUE(watched.scoresBack);
    }
}

}  // namespace
