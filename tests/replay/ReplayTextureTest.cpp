// A texture the game loads while it plays may finish decoding on another
// frame in the playback than in the recording (a window's worker is slower
// or faster than headless). The game reacts to the completion (here: it
// draws a random number, as a spawn would), so the playback must hand the
// completion over on the recorded frame: held back when it is in early,
// waited for when it is late.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "engine/Action.h"
#include "engine/Actions.h"
#include "engine/MainThread.h"
#include "engine/OnStage.h"
#include "engine/TextureCache.h"
#include "game/GameRandom.h"
#include "game/GameScene.h"
#include "replay/RecordedGame.h"
#include "support/HeadlessStage.h"
#include "support/TestSupport.h"

using namespace qov;

namespace {

// Holds the test's texture decode until opened (or, timed, for a while).
class DecodeGate {
public:
    explicit DecodeGate(std::string name) : m_strName(std::move(name)) {
        qe::TextureCache::setDecodeHook([this](const std::string& decoding) {
            if (decoding != m_strName) return;
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait_for(lock, m_wait, [this] { return m_bOpen; });
        });
    }
    ~DecodeGate() {
        open();
        qe::TextureCache::setDecodeHook(nullptr);
    }
    // Closed for good (until opened) or only for `wait`.
    void close(std::chrono::milliseconds wait = std::chrono::milliseconds(30000)) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bOpen = false;
        m_wait = wait;
    }
    void open() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bOpen = true;
        }
        m_wake.notify_all();
    }

private:
    std::string m_strName;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_bOpen = true;
    std::chrono::milliseconds m_wait{30000};
};

// Between frames only the texture worker posts: waits until it has.
bool waitForPost(int before) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (qe::pendingMainThreadTasks() <= before) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// One game, recorded or played back, with the texture asked for a moment
// after it starts; the frames it was asked for, came in and was used on.
struct TextureFrames {
    int asked = -1;
    int posted = -1;
    int used = -1;
};

class TextureInGame {
public:
    TextureInGame(const std::string& path, TextureFrames& frames) : m_strPath(path), m_frames(frames) {}

    // The game asks for the texture 0.2 s after it went on stage.
    rt::GameHooks hooks(const std::function<void(int frame, TextureFrames&)>& between) {
        rt::GameHooks hooks;
        hooks.onStage = [this] {
            GameScene* game = qe::onStage<GameScene>();
            ASSERT_NE(game, nullptr);
            game->runAction(qe::Sequence::create({qe::DelayTime::create(0.2f), qe::CallFunc::create([this] {
                                                      m_frames.asked = m_iFrame;
                                                      qe::TextureCache::inst()->addImageAsync(
                                                          m_strPath, nullptr, [this](qe::Texture2D* texture) {
                                                              EXPECT_NE(texture, nullptr);
                                                              m_frames.used = m_iFrame;
                                                              game::rand01();
                                                          });
                                                  })}));
        };
        hooks.beforeFrame = [this, between](int frame) {
            m_iFrame = frame;
            between(frame, m_frames);
        };
        return hooks;
    }

private:
    std::string m_strPath;
    TextureFrames& m_frames;
    int m_iFrame = 0;
};

// Lets the held decode through `after` frames after it was asked for and
// waits, between frames, until its completion is in.
std::function<void(int, TextureFrames&)> releaseAfter(DecodeGate& gate, int after) {
    return [&gate, after](int frame, TextureFrames& at) {
        if (at.asked < 0 || at.posted >= 0 || frame < at.asked + after) return;
        const int before = qe::pendingMainThreadTasks();
        gate.open();
        if (waitForPost(before)) at.posted = frame;
    };
}

using ReplayTextures = rt::ShortGames;

TEST_F(ReplayTextures, ACompletionOnAnotherFrameInThePlaybackIsHandedOverOnTheRecordedOne) {
    const std::string path = qt::makeTempDirectory("replay-texture") + "/late.png";
    ASSERT_TRUE(qt::writeSolidPng(path, 8, 8, {200, 40, 40, 255}));
    constexpr int kLate = 90;  // frames a late decode is held in the recording

    struct Case {
        const char* name;
        bool earlyInPlayback;  // else late in the playback
    };
    for (const Case c : {Case{"in early in the playback", true}, Case{"in late in the playback", false}}) {
        SCOPED_TRACE(c.name);
        DecodeGate gate(path);

        // Recording: the completion in kLate frames after the request, or
        // on the next frame.
        TextureFrames recordedAt;
        TextureInGame recording(path, recordedAt);
        gate.close();
        const rt::Played played =
            rt::recordGame(31, recording.hooks(releaseAfter(gate, c.earlyInPlayback ? kLate : 1)));
        ASSERT_FALSE(played.bytes.empty()) << "the game did not end";
        ASSERT_GE(recordedAt.posted, 0);
        EXPECT_EQ(recordedAt.used, recordedAt.posted);
        replay::Replay recorded;
        std::string error;
        ASSERT_TRUE(replay::readReplay(played.bytes, recorded, error)) << error;

        // Playback: the completion in on the next frame (early), or held
        // for half a second of wall time while the frames run on (late).
        TextureFrames playedAt;
        TextureInGame playing(path, playedAt);
        rt::PlayedBack back;
        if (c.earlyInPlayback) {
            gate.close();
            back = rt::playBack(recorded, playing.hooks(releaseAfter(gate, 1)));
            EXPECT_EQ(playedAt.posted, playedAt.asked + 1);
        } else {
            gate.close(std::chrono::milliseconds(500));
            back = rt::playBack(recorded, playing.hooks([](int, TextureFrames&) {}));
        }
        EXPECT_EQ(playedAt.asked, recordedAt.asked);
        EXPECT_EQ(playedAt.used, recordedAt.used);
        EXPECT_TRUE(back.ended);
        EXPECT_EQ(back.mismatch, "");
    }
}

}  // namespace
