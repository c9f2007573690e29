#pragma once
// Looking for a display before a window is opened. SDL's video drivers
// print their own complaints on standard error as each is tried (Wayland's
// library: "XDG_RUNTIME_DIR is invalid or not set in the environment"):
// they are held back meanwhile, so that with no display the game's own
// message comes first, and with one they go to the log.

#include <string>

namespace app {

// True when a window can be opened; with no display, prints why and what
// to run instead (then the drivers' own lines) on standard error.
bool findDisplay(const std::string& executablePath);

// The message for a run with no display. `launcher` is the command that
// started the program (QUOVANA_LAUNCHER, set by scripts/play), else "";
// `display` and `wayland` the variables naming a display, "" when unset.
std::string noDisplayMessage(const std::string& executablePath, const std::string& launcher, const std::string& display,
                             const std::string& wayland);

}  // namespace app
