#include "platform/WindowRenderer.h"

namespace qe {

SDL_Renderer* createWindowRenderer(SDL_Window* window, WindowRendererChoice choice, bool vsync) {
    if (!window) return nullptr;
    // SDL's software renderer draws into the window's surface. On X11 SDL
    // backs that surface by a streaming texture of a GL renderer unless told
    // not to: every present then uploads the whole frame and draws it again
    // through GL, which on a software GL (Xvfb, no GPU) doubled the busiest
    // frame. The X server's shared-memory image is a plain copy. A value
    // set in the environment still wins.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Renderer* renderer = nullptr;
    if (choice == WindowRendererChoice::Default)
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    return renderer;
}

}  // namespace qe
