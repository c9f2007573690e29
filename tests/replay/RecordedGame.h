#pragma once
// Short bot games recorded as a real window would have them (jittery steps,
// music reported ready frames late, a trip to the background), and their
// playback on a fresh stage whose music is ready at once.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "replay/ReplayFile.h"
#include "support/QuietHost.h"

namespace rt {

using namespace qov;

// Music reports ready some frames after it was asked for, as a decode on
// a worker thread does.
class LateHost final : public ts::QuietHost {
public:
    void preloadQOVMusicAsync(const char* name) override;
    void frame();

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

// What a test adds to a game: `onStage` once the game is on stage, before
// its first frame; `beforeFrame` before each frame (0 the first).
struct GameHooks {
    std::function<void()> onStage;
    std::function<void(int frame)> beforeFrame;
    // Recording: the music ready on the frame after it was asked for, as a
    // headless run has it (else a few frames late, as a window has it).
    bool musicAtOnce = false;
};

// One bot game to its end, recorded into a fresh data folder (which stays
// the data folder afterwards). Empty bytes when it did not end.
Played recordGame(long seed, const GameHooks& hooks = {});

struct PlayedBack {
    bool started = false;
    bool ended = false;
    std::string mismatch;  // "" when the result is the recorded one
    replay::Trailer result;
};
// Plays the replay back on a fresh stage whose music reports at once.
PlayedBack playBack(const replay::Replay& recorded, const GameHooks& hooks = {});

// Games with one hit point, so they end soon.
class ShortGames : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    float m_fHitPoints = 0.0f;
};

}  // namespace rt
