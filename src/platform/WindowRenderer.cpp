#include "platform/WindowRenderer.h"

#include "engine/Log.h"
#include "platform/WindowManager.h"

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
    // Without a GPU, SDL picks OpenGL all the same, drawn by Mesa's llvmpipe
    // on every core: the first frame waits for its shaders to compile and
    // the process for its threads, about a tenth of a second at each start,
    // and its frames slow down when the cores are busy. SDL's own software
    // renderer starts at once, on one core, and holds a busy game's frame
    // within budget. A renderer named in SDL_RENDER_DRIVER is still used.
    const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (choice == WindowRendererChoice::Default && !(named && *named) && displayHasNoGpu(window)) {
        logPrint(LogPriority::Info, kDefaultLogTag,
                 "No GPU on this display: SDL's software renderer draws (SDL_RENDER_DRIVER=opengl asks for OpenGL)");
        choice = WindowRendererChoice::Software;
    }
    SDL_Renderer* renderer = nullptr;
    if (choice != WindowRendererChoice::Software)
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    return renderer;
}

}  // namespace qe
