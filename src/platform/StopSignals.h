#pragma once
// The system's requests to stop (an interrupt, a terminate, the terminal
// closed), which end the frame loop as closing the window does, so the
// stored settings are flushed on the way out. One file per system:
// StopSignalsPosix.cpp (Linux and the browser), StopSignalsWindows.cpp.

#include <functional>

struct SDL_Window;

namespace qe {

// From now on a request to stop is noted, not fatal.
void catchStopSignals();
// The request noted (its signal number), or 0.
int stopSignal();

// A system that ends the user's session through the windows (Windows: at
// log-off or shutdown a window is sent WM_QUERYENDSESSION, then
// WM_ENDSESSION, inside the event poll, and the process may be ended as
// soon as that returns): `endNow` runs there and then, once, so the game
// keeps what it would keep on a terminate. Where the session's end is a
// signal (Linux), nothing is needed.
void catchSessionEnd(SDL_Window* window, std::function<void()> endNow);

}  // namespace qe
