#pragma once
// --replay FILE: watching a recorded game in the window (pausable, with a
// speed-up), or, headless with --verify, re-running it as fast as it goes
// and checking its result against the recorded one.

#include <functional>
#include <memory>
#include <string>

#include "engine/Application.h"
#include "replay/ReplayPlayer.h"

namespace qe {
class Runner;
}

namespace app {

namespace replay = qov::replay;

struct CommandLine;

class ReplayRun {
public:
    // Reads and checks the file; false with one line on standard error.
    bool load(const std::string& path);
    const replay::Header& header() const { return m_replay.header; }

    // Window: the runner's frames and keys play the game back; detach gives
    // them back (and the window's pointer input) as they were.
    void attach(qe::Runner& runner);
    void detach(qe::Runner& runner);
    // The recorded frames have all run (or playback stopped on an error, or
    // Escape asked to leave it).
    bool finished() const { return m_bReported || m_bLeave; }
    // The window's pointer and controller input is kept from the game.
    static void ignoreWindowInput(bool ignore);
    // Headless --verify: runs every recorded frame now and prints the
    // result; the exit code (0 when it matches).
    int verify();
    // Whose game it is (a replay fetched from the service): shown at the
    // top of the screen while it plays.
    void setPlayerName(std::string name) { m_strPlayerName = std::move(name); }
    // The playback (nullptr before load).
    const replay::ReplayPlayer* player() const { return m_pPlayer.get(); }

private:
    void frame(float dt);

    std::string m_strPath;
    replay::Replay m_replay;
    std::unique_ptr<replay::ReplayPlayer> m_pPlayer;
    bool m_bStarted = false;
    bool m_bPaused = false;
    bool m_bFast = false;
    bool m_bReported = false;
    bool m_bLeave = false;
    std::function<void(qe::Key, bool)> m_savedKeys;
    std::string m_strPlayerName;
    const void* m_pNamedScene = nullptr;  // the scene the name was last put on (compared, never used)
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
    // Whose game the next one is (--replay-player).
    void setPlayerName(std::string name) { m_strPlayerName = std::move(name); }

private:
    qe::Runner& m_runner;
    bool m_bAllowed;
    bool m_bLeaving = false;  // detached, the high-score screen on its way
    std::unique_ptr<ReplayRun> m_pRun;
    std::string m_strPlayerName;
};

}  // namespace app
