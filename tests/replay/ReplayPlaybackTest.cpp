// A game the bot plays is recorded with what a real window does to it
// (jittery steps, music reported ready frames late, a trip to the
// background) and played back on a stage whose music is ready at once: the
// game ends with the same score, tags, chain and final positions.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/GameApp.h"
#include "autoplay/BotStage.h"
#include "config/GameGlobal.h"
#include "engine/OnStage.h"
#include "replay/ReplayPlayer.h"
#include "replay/ReplayRecorder.h"
#include "replay/ReplayStore.h"
#include "results/GameOverScene.h"

namespace {

// Music reports ready some frames after it was asked for, as a decode on
// a worker thread does.
class LateHost final : public ts::QuietHost {
public:
    void preloadQOVMusicAsync(const char* name) override {
        ++preloads;
        m_vLate.push_back({name, 5 + static_cast<int>(m_vLate.size() % 4)});
    }
    void frame() {
        for (Late& late : m_vLate)
            if (late.frames > 0 && --late.frames == 0)
                qe::postToMainThread("music:" + late.name,
                                     [file = late.name] { QOVAudioEngine::preloadComplete(file.c_str()); });
    }

private:
    struct Late {
        std::string name;
        int frames;
    };
    std::vector<Late> m_vLate;
};

struct Played {
    std::string bytes;
    std::string path;
    unsigned long long score = 0;
    unsigned int tags = 0, chain = 0;
};

// One bot game to its end, recorded.
Played recordGame(long seed) {
    Played played;
    at::BotStage stage("replay-record");
    LateHost late;
    qov::installHost(&late);
    replay::ReplayRecorder::inst().install();
    GameApp application;  // backgrounds as the desktop has them
    app::AutoplayOptions options;
    options.seed = seed;
    options.jitterDt = true;
    stage.start(options);
    GameScene::prepareAssets();
    qe::Director::inst()->runWithScene(GameScene::scene());
    for (int frame = 0; frame < 60 * 60 * 10 && !qe::onStage<GameOverScene>(); ++frame) {
        if (frame == 400) application.applicationDidEnterBackground();
        if (frame == 460) application.applicationWillEnterForeground();
        late.frame();
        stage.frame();
    }
    if (const GameOverScene* over = qe::onStage<GameOverScene>()) {
        played.score = over->m_ullScore;
        played.tags = over->m_uTags;
        played.chain = over->m_uChain;
        played.bytes = replay::ReplayRecorder::inst().lastReplay();
        played.path = replay::ReplayRecorder::inst().lastPath();
    }
    replay::ReplayRecorder::inst().uninstall();
    qov::installHost(&stage.host);
    return played;
}

// Plays the replay back on a fresh stage whose music reports at once.
struct PlayedBack {
    bool started = false;
    bool ended = false;
    std::string mismatch;
    replay::Trailer result;
};
PlayedBack playBack(const replay::Replay& recorded) {
    PlayedBack out;
    at::BotStage stage("replay-play");
    GameApp application;
    replay::ReplayPlayer player(recorded);
    out.started = player.start();
    qe::Director::inst()->setRenderer(nullptr);
    while (out.started && player.step()) {
    }
    qe::Director::inst()->setRenderer(&stage.stage->renderer());
    out.ended = player.ended();
    out.mismatch = player.mismatch() + player.error();
    if (!out.ended)
        out.mismatch += " after " + std::to_string(player.framesRun()) + " of " +
                        std::to_string(recorded.trailer.frames) + " frames";
    out.result = player.result();
    return out;
}

class ReplayPlayback : public testing::Test {
protected:
    void SetUp() override {
        m_fHitPoints = GameGlobal::inst().BlasterHitPoints.m_fValue;
        GameGlobal::inst().BlasterHitPoints.m_fValue = 1.0f;  // a short game
    }
    void TearDown() override { GameGlobal::inst().BlasterHitPoints.m_fValue = m_fHitPoints; }
    float m_fHitPoints = 0.0f;
};

TEST_F(ReplayPlayback, ABotGameReplaysToTheSameEndWhateverTheFramesDeliveredWhen) {
    const Played played = recordGame(31);
    ASSERT_FALSE(played.bytes.empty()) << "the game did not end";
    EXPECT_TRUE(std::filesystem::exists(played.path)) << played.path;

    replay::Replay recorded;
    std::string error;
    ASSERT_TRUE(replay::readReplay(played.bytes, recorded, error)) << error;
    EXPECT_EQ(recorded.trailer.score, played.score);
    EXPECT_EQ(recorded.trailer.tags, played.tags);
    EXPECT_EQ(recorded.trailer.bestChain, played.chain);
    bool sawBackground = false;
    for (const replay::Step& step : recorded.steps)
        sawBackground |= step.kind == replay::Step::Kind::Outside && step.event == qe::OutsideEvent::Background;
    EXPECT_TRUE(sawBackground);

    const PlayedBack back = playBack(recorded);
    ASSERT_TRUE(back.started);
    EXPECT_TRUE(back.ended);
    EXPECT_EQ(back.mismatch, "");
    EXPECT_EQ(back.result.score, played.score);
    EXPECT_EQ(back.result.blasterX, recorded.trailer.blasterX);
    EXPECT_EQ(back.result.ballY, recorded.trailer.ballY);

    // Another seed under the same inputs is another game, and is told apart.
    replay::Replay other = recorded;
    other.header.seed += 1;
    EXPECT_NE(playBack(other).mismatch, "");
}

}  // namespace
