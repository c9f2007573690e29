#pragma once
// Whether a window manager looks after the window: without one (a bare X
// server, as under xvfb-run) a fullscreen request is never acted on.

#include <SDL.h>

namespace qe {

// True when the window is not on X11 (other systems place windows
// themselves) or an EWMH window manager runs on its X server.
bool windowManagerRunning(SDL_Window* window);

}  // namespace qe
