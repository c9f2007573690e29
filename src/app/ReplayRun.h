#pragma once
// --replay FILE: watching a recorded game in the window (pausable, with a
// speed-up), or, headless with --verify, re-running it as fast as it goes
// and checking its result against the recorded one.

#include <memory>
#include <string>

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

    // Window: the runner's frames and keys play the game back.
    void attach(qe::Runner& runner);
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
};

}  // namespace app
