#pragma once
// Plays a recorded game back through the director: the game made again
// from the header's seed and track, and each recorded frame run with its
// step after its touches and lifecycle events, its completions released
// on the frame they came on (waited for if they are not in yet). Nothing
// is recorded meanwhile.
//
// The recorded steps alone drive the game, never the caller's clock: a
// frame whose completion is not in yet (a music layer still downloading)
// does not run until it is. A caller with frames of its own (a watch in a
// window or a page) asks again on its next frame, so whatever finishes the
// completion (a worker thread, or a fetch answered between the page's
// frames on its one thread) can; a slow page watches slower, the same game.

#include <chrono>
#include <string>

#include "engine/Ref.h"
#include "engine/Scene.h"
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
    // must have no game running). False if it could not be made. A
    // completion its first frame needs that is not in yet leaves it to go on
    // stage in the next advance().
    bool start();

    enum class Progress {
        Played,   // the next recorded frame ran (or the game went on stage)
        Waiting,  // a completion the frame needs is not in yet: nothing more ran; ask again later
        Over,     // no frame left, the game ended, or a completion never came (error())
    };
    // Runs the next recorded frame if everything it needs has come in. Never
    // waits: for a caller whose frames give the rest of the program its turn.
    Progress advance();
    // Runs the next recorded frame, waiting here for its completions (for a
    // caller with no frames of its own: the verifier, whose completions
    // come from worker threads or at once). False as advance() is Over.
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
    // Runs the recorded completions from m_uStep on: Played once they have
    // all run, Waiting when the next is not in yet.
    Progress releaseTasks();
    // The rest of start(): the completions of the frame the game was made
    // in, then the game on stage.
    Progress enterStage();
    // A completion is not in: Waiting, or Over once it has been waited for
    // too long.
    Progress notInYet(const std::string& label);

    Replay m_replay;
    std::size_t m_uStep = 0;
    std::uint32_t m_uLeftInRun = 0;
    float m_fRunDt = 0.0f;
    // The game made by start(), until it is on stage.
    qe::RefPtr<qe::Scene> m_pScene;
    bool m_bOnStage = false;
    // The next frame's events are delivered and it is counted off its run;
    // its completions are being waited for.
    bool m_bFrameBegun = false;
    // Since when, and over how many tries, a completion has been waited for.
    std::chrono::steady_clock::time_point m_waitStart;
    int m_iWaitTries = 0;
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
