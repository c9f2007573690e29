#pragma once
// Plays a recorded game back through the director: the game made again
// from the header's seed and track, and each recorded frame run with its
// step after its touches and lifecycle events, its completions released
// on the frame they came on (waited for if they are not in yet). Nothing
// is recorded meanwhile.

#include <string>

#include "replay/ReplayFile.h"

namespace qov {

namespace replay {

class ReplayPlayer {
public:
    explicit ReplayPlayer(Replay replay);
    ~ReplayPlayer();
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    // Makes the game as it was made and puts it on stage (the director
    // must have no game running). False if it could not be made.
    bool start();
    // Runs the next recorded frame. False once there is none, once the game
    // has ended, or when a recorded completion never came (error() says so).
    bool step();
    bool done() const { return m_bEnded || (m_uStep >= m_replay.steps.size() && m_uLeftInRun == 0); }

    // Whether the game ended, and what with.
    bool ended() const { return m_bEnded; }
    const Trailer& result() const { return m_result; }
    std::uint64_t framesRun() const { return m_uFrames; }
    const Replay& replay() const { return m_replay; }
    const std::string& error() const { return m_strError; }
    // Seconds of game time played back so far.
    double gameSeconds() const { return m_dGameSeconds; }

    // While a replay plays back, lifecycle calls from the window (focus
    // lost, and the like) must not reach the game: only recorded ones do.
    static bool liveInputBlocked();
    // A replay is playing back: its game's end keeps no score and unlocks
    // nothing.
    static bool playingBack();

    // A screen asks for a stored replay to be shown; the program's frame
    // loop takes the request and plays it back.
    static void requestPlayback(std::string path);
    static std::string takePlaybackRequest();

    // "" when the result equals the recorded one, else a line saying what differs.
    std::string mismatch() const;

private:
    void deliver(const Step& step);
    bool releaseTasks();
    bool runTask(const std::string& label);

    Replay m_replay;
    std::size_t m_uStep = 0;
    std::uint32_t m_uLeftInRun = 0;
    float m_fRunDt = 0.0f;
    bool m_bEnded = false;
    Trailer m_result;
    std::uint64_t m_uFrames = 0;
    double m_dGameSeconds = 0.0;
    std::string m_strError;
    struct Finger {
        bool used = false;
        qe::Touch touch;
    };
    static constexpr int kFingers = 32;
    Finger m_fingers[kFingers];
    // start() has the game keep its process-wide values (seed, first
    // track, touch time, colour generator) before the replay's replace
    // them; the games played after the playback go on from those.
    bool m_bBorrowed = false;
};

}  // namespace replay

}  // namespace qov
