#pragma once
// What the engine's native handles (engine/NativeHandles.h) are on every
// build: SDL's own objects. For the sources that make and use them only
// (the engine's and the platform's); no header includes this, so SDL stays
// out of everything that includes the engine (tools/layers.py checks it).

#include <SDL.h>

#include "engine/NativeHandles.h"

namespace qe {

inline SDL_Texture* sdl(NativeTexture* texture) { return reinterpret_cast<SDL_Texture*>(texture); }
inline SDL_Surface* sdl(NativeImage* image) { return reinterpret_cast<SDL_Surface*>(image); }
inline const SDL_Surface* sdl(const NativeImage* image) { return reinterpret_cast<const SDL_Surface*>(image); }
inline SDL_Renderer* sdl(NativeRenderer* renderer) { return reinterpret_cast<SDL_Renderer*>(renderer); }
inline SDL_RWops* sdl(NativeStream* stream) { return reinterpret_cast<SDL_RWops*>(stream); }

inline NativeTexture* native(SDL_Texture* texture) { return reinterpret_cast<NativeTexture*>(texture); }
inline NativeImage* native(SDL_Surface* image) { return reinterpret_cast<NativeImage*>(image); }
inline NativeRenderer* native(SDL_Renderer* renderer) { return reinterpret_cast<NativeRenderer*>(renderer); }
inline NativeStream* native(SDL_RWops* stream) { return reinterpret_cast<NativeStream*>(stream); }

}  // namespace qe
