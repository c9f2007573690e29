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
    // The recorded frames have all run (or playback stopped on an error).
    bool finished() const { return m_bReported; }
    // The window's pointer and controller input is kept from the game.
    static void ignoreWindowInput(bool ignore);
    // Headless --verify: runs every recorded frame now and prints the
    // result; the exit code (0 when it matches).
    int verify();

private:
    void frame(float dt);

    std::string m_strPath;
    replay::Replay m_replay;
    std::unique_ptr<replay::ReplayPlayer> m_pPlayer;
    bool m_bStarted = false;
    bool m_bPaused = false;
    bool m_bFast = false;
    bool m_bReported = false;
    std::function<void(qe::Key, bool)> m_savedKeys;
};

}  // namespace app
