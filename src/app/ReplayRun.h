#pragma once
// --replay FILE: watching a recorded game in the window (pausable, with a
// speed-up), or, headless with --verify, re-running it as fast as it goes
// and checking its result against the recorded one.

#include <functional>
#include <memory>
#include <string>

#include "engine/Application.h"
#include "engine/BitmapLabel.h"
#include "replay/ReplayPlayer.h"

namespace qe {
class Runner;
}

namespace app {

namespace replay = qov::replay;

struct CommandLine;

class ReplayRun {
public:
    // Reads and checks the file; false with one line on standard error
    // (and the reason in error()).
    bool load(const std::string& path);
    const std::string& error() const { return m_strError; }
    const replay::Header& header() const { return m_replay.header; }

    // Window: the runner's frames and keys play the game back; detach gives
    // them back (and the window's pointer input) as they were.
    void attach(qe::Runner& runner);
    void detach(qe::Runner& runner);
    // The recorded frames have all run and the end has been shown for a
    // moment (or playback stopped on an error, or Escape asked to leave it).
    bool finished() const { return (m_bReported && m_fEndShown >= kEndSeconds) || m_bLeave; }
    // What the playback shows over the game: "REPLAY" while it plays, the
    // pause title while Space holds it, "4x" while fast, and the game's end
    // title once the recorded game is over. Null before the first frame.
    const qe::BitmapLabel* tag() const { return m_pTag.get(); }
    const qe::BitmapLabel* sign() const { return m_pSign.get(); }

    static constexpr float kEndSeconds = 2.0f;  // the end shown before going back
    // The window's pointer and controller input is kept from the game.
    static void ignoreWindowInput(bool ignore);
    // Headless --verify: runs every recorded frame now and prints the
    // result; the exit code (0 when it matches).
    int verify();
    // The playback (nullptr before load).
    const replay::ReplayPlayer* player() const { return m_pPlayer.get(); }

private:
    void frame(float dt);
    void playFrame(float dt);
    // Keeps the tag and the sign on the running scene, saying what they should.
    void showState();

    std::string m_strPath;
    std::string m_strError;
    replay::Replay m_replay;
    std::unique_ptr<replay::ReplayPlayer> m_pPlayer;
    bool m_bStarted = false;
    bool m_bPaused = false;
    bool m_bFast = false;
    bool m_bReported = false;
    bool m_bLeave = false;
    float m_fEndShown = 0.0f;  // seconds since the recorded game ended
    qe::RefPtr<qe::BitmapLabel> m_pTag;
    qe::RefPtr<qe::BitmapLabel> m_pSign;
    std::function<void(qe::Key, bool)> m_savedKeys;
};

// A replay chosen on a screen (a high-score row's mark) plays in the window
// the game runs in, in place of the game's own frames; when it has run (or
// Escape leaves it), the high-score screen comes back. The playback lives
// until that screen is on stage, so the game's last frame stays one played
// back (it keeps nothing).
class ChosenReplay {
public:
    // Not `allowed` (the run watches a replay of its own): requests are dropped.
    ChosenReplay(qe::Runner& runner, bool allowed) : m_runner(runner), m_bAllowed(allowed) {}
    ~ChosenReplay();
    ChosenReplay(const ChosenReplay&) = delete;
    ChosenReplay& operator=(const ChosenReplay&) = delete;

    // Before each frame: ends a playback that has run, starts a requested
    // one. True while one plays (the window's controls rest meanwhile).
    bool beforeFrame();
    const ReplayRun* playing() const { return m_pRun.get(); }

private:
    qe::Runner& m_runner;
    bool m_bAllowed;
    bool m_bLeaving = false;  // detached, the high-score screen on its way
    std::unique_ptr<ReplayRun> m_pRun;
};

}  // namespace app
