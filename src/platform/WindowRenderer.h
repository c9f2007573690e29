#pragma once
// The renderer of a window, made as the game and its window benchmark make
// it: the one SDL picks (vsync asked for), else SDL's software renderer.

#include <SDL.h>

namespace qe {

enum class WindowRendererChoice {
    Default,   // the renderer SDL picks (SDL_RENDER_DRIVER may name one)
    Software,  // SDL's software renderer
};

// nullptr, with SDL's error set, when no renderer can be made.
SDL_Renderer* createWindowRenderer(SDL_Window* window, WindowRendererChoice choice, bool vsync);

}  // namespace qe
