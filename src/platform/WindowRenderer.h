#pragma once
// The renderer of a window, made as the game and its window benchmark make
// it: the one SDL picks (vsync asked for), but SDL's own software renderer
// where the display has no GPU, and that one when nothing else can be made.

#include <SDL.h>

namespace qe {

enum class WindowRendererChoice {
    Default,   // the game's: SDL's pick, or its software renderer on a display with no GPU
    SdlPick,   // the renderer SDL picks, GPU or not (SDL_RENDER_DRIVER may name one)
    Software,  // SDL's software renderer
};

// nullptr, with SDL's error set, when no renderer can be made.
SDL_Renderer* createWindowRenderer(SDL_Window* window, WindowRendererChoice choice, bool vsync);

}  // namespace qe
