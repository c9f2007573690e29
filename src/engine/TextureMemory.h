#pragma once
// What the textures we hold cost, by kind: every picture uploaded, every
// font page, every tinted copy and every surface the renderer keeps for
// itself (a drawing target it reuses). The renderer's own pixels (the
// window's frame) are not ours and not counted. Figures for the memory
// line (platform/MemoryLog.h) and the benchmarks; any thread.

#include "engine/NativeHandles.h"

namespace qe {

enum class TextureKind {
    Picture,     // an image file uploaded (Texture2D)
    FontPage,    // a font's page, uploaded as a picture is
    TintedCopy,  // a picture with its colour multiplied in (TintCache)
    Kept,        // a target the renderer keeps and draws through
    Count
};
inline constexpr int kTextureKinds = static_cast<int>(TextureKind::Count);

// "pictures", "font pages", "tinted copies", "kept targets".
const char* textureKindName(TextureKind kind);

// A texture of `bytes` made (or, with a negative count and bytes, gone).
void countTexture(TextureKind kind, long long bytes, int textures = 1);
void uncountTexture(TextureKind kind, long long bytes, int textures = 1);

struct TextureTally {
    long long bytes = 0;
    int textures = 0;
};
TextureTally liveTextures(TextureKind kind);
// Every kind together.
TextureTally liveTextures();

// The bytes of a renderer texture's pixels (width x height x bytes per
// pixel); 0 for none.
long long nativeTextureBytes(NativeTexture* texture);

}  // namespace qe
