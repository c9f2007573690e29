#pragma once
// What the window's X server offers: whether a window manager looks after
// the window (without one, as under xvfb-run, a fullscreen request is never
// acted on), and whether OpenGL on it would be drawn on the CPU.

#include <SDL.h>

namespace qe {

// True when the window is not on X11 (other systems place windows
// themselves) or an EWMH window manager runs on its X server.
bool windowManagerRunning(SDL_Window* window);

// True when the window's display has no GPU to draw OpenGL with: an X
// server without the extensions GPU drivers bring (Xvfb, a display forwarded
// over the network). False where that cannot be told (not X11).
bool displayHasNoGpu(SDL_Window* window);

}  // namespace qe
