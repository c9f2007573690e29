#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/TintCache.h"
#include "engine/sdl/NativeSdl.h"

// A texture's tinted copies: the least recently used makes room, and a
// large texture (less room) keeps fewer.
TEST(TintCache, KeepsTheMostRecentlyUsedCopiesWithinItsRoom) {
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(out);
    auto copy = [&] {
        return qe::native(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 4, 4));
    };
    auto key = [](int red) { return qe::TintCache::Key{{static_cast<std::uint8_t>(red), 0, 0, 255}}; };
    for (int room : {qe::TintCache::kCopies, 2}) {
        SCOPED_TRACE(room);
        qe::TintCache tints;
        for (int colour = 1; colour <= 5; ++colour) tints.add(key(colour), copy(), static_cast<unsigned>(colour), room);
        EXPECT_EQ(tints.size(), room);
        for (int colour = 1; colour <= 5; ++colour)
            EXPECT_EQ(tints.find(key(colour), 6) != nullptr, colour > 5 - room) << colour;
        // Colour 5 was just used; the next copy replaces the one used longest ago.
        tints.find(key(5), 7);
        tints.add(key(6), copy(), 8, room);
        EXPECT_NE(tints.find(key(5), 9), nullptr);
        EXPECT_NE(tints.find(key(6), 9), nullptr);
        EXPECT_EQ(tints.size(), room);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(out);
}
