#pragma once
// The window's size, position and fullscreen choice, kept in the stored
// settings from one run to the next.

#include <SDL.h>

#include <vector>

#include "platform/Runner.h"

namespace qe {
class StoredSettings;
}

namespace app {

inline constexpr const char* kWindowWidthKey = "WindowWidth";
inline constexpr const char* kWindowHeightKey = "WindowHeight";
inline constexpr const char* kWindowXKey = "WindowX";
inline constexpr const char* kWindowYKey = "WindowY";
inline constexpr const char* kFullscreenKey = "Fullscreen";

// The stored placement, checked against the displays: a size that is
// missing, under 240 x 160 or larger than every display takes the size of
// `fallback`; a position that is missing or puts the window's centre on no
// display takes its position (centred).
qe::WindowPlacement readWindowPlacement(const qe::StoredSettings& settings, const qe::WindowPlacement& fallback,
                                        const std::vector<SDL_Rect>& displays);
void writeWindowPlacement(qe::StoredSettings& settings, const qe::WindowPlacement& placement);

// The window as the player left it, where the command line leaves the
// choice open: a size given there holds (windowed, unless fullscreen is
// asked for too), and fullscreen given there holds.
void useStoredWindow(qe::RunnerOptions& options, bool sizeGiven, bool fullscreenGiven);
// Keeps the window's last placement for the next start (and flushes).
void storeWindow(const qe::WindowPlacement& placement);

}  // namespace app
