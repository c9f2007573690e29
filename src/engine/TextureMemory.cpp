/*
 * Keeps running totals of bytes and textures per kind in atomics that countTexture and
 * uncountTexture move and liveTextures reads. The totals are only as good as the pairing: what is
 * taken off must be the same kind, bytes and count that were put on.
 */
#include "engine/TextureMemory.h"

#include <atomic>

#include "engine/sdl/NativeSdl.h"

namespace qe {

namespace {

struct Tally {
    std::atomic<long long> bytes{0};
    std::atomic<int> textures{0};
};
Tally s_tallies[kTextureKinds];

Tally& tally(TextureKind kind) { return s_tallies[static_cast<int>(kind)]; }

}  // namespace

const char* textureKindName(TextureKind kind) {
    switch (kind) {
        case TextureKind::Picture: return "pictures";
        case TextureKind::FontPage: return "font pages";
        case TextureKind::TintedCopy: return "tinted copies";
        case TextureKind::Kept: return "kept targets";
        case TextureKind::Count: break;
    }
    return "?";
}

// Bytes and count are separate relaxed atomics, so a reader on another thread may see one updated
// before the other.
void countTexture(TextureKind kind, long long bytes, int textures) {
    tally(kind).bytes.fetch_add(bytes, std::memory_order_relaxed);
    tally(kind).textures.fetch_add(textures, std::memory_order_relaxed);
}

void uncountTexture(TextureKind kind, long long bytes, int textures) { countTexture(kind, -bytes, -textures); }

TextureTally liveTextures(TextureKind kind) {
    return {tally(kind).bytes.load(std::memory_order_relaxed), tally(kind).textures.load(std::memory_order_relaxed)};
}

TextureTally liveTextures() {
    TextureTally all;
    for (int k = 0; k < kTextureKinds; ++k) {
        const TextureTally one = liveTextures(static_cast<TextureKind>(k));
        all.bytes += one.bytes;
        all.textures += one.textures;
    }
    return all;
}

long long nativeTextureBytes(NativeTexture* texture) {
    Uint32 format = 0;
    int w = 0, h = 0;
    if (!texture || SDL_QueryTexture(sdl(texture), &format, nullptr, &w, &h) != 0) return 0;
    // The cast comes first so the whole product is computed in 64 bits. A 1024 x 512 texture at 4
    // bytes per pixel gives 2097152.
    return static_cast<long long>(w) * h * SDL_BYTESPERPIXEL(format);
}

}  // namespace qe
