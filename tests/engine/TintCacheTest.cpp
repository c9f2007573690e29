#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>

#include "engine/TextureMemory.h"
#include "engine/TintCache.h"
#include "engine/sdl/NativeSdl.h"

namespace {

// Copies of a given size on a software renderer of their own.
struct Copies {
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(out);
    ~Copies() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(out);
    }
    // side x side pixels, 4 bytes each.
    qe::NativeTexture* make(int side) const {
        return qe::native(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, side, side));
    }
};

qe::TintCache::Key red(int r) { return qe::TintCache::Key{{static_cast<std::uint8_t>(r), 0, 0, 255}}; }

}  // namespace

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

// Copies not drawn for a while go, in every cache, and are counted out of
// the live texture bytes; those drawn lately stay.
TEST(TintCache, CopiesNotDrawnForAWhileGo) {
    Copies copies;
    const long long before = qe::liveTextures(qe::TextureKind::TintedCopy).bytes;
    qe::TintCache a, b;
    const unsigned start = 1000;
    a.add(red(1), copies.make(16), start);
    a.add(red(2), copies.make(16), start);
    b.add(red(3), copies.make(32), start);
    EXPECT_EQ(qe::liveTextures(qe::TextureKind::TintedCopy).bytes - before, 2 * 16 * 16 * 4 + 32 * 32 * 4);
    EXPECT_EQ(qe::TintCache::totalBytes() - before, 2 * 16 * 16 * 4 + 32 * 32 * 4);
    const unsigned later = start + qe::TintCache::kIdleFrames;
    ASSERT_NE(a.find(red(2), later), nullptr);  // drawn again
    qe::TintCache::releaseIdle(later);          // not idle long enough yet
    EXPECT_EQ(a.size() + b.size(), 3);
    qe::TintCache::releaseIdle(later + 1);
    EXPECT_EQ(a.find(red(1), later + 1), nullptr);
    EXPECT_NE(a.find(red(2), later + 1), nullptr);
    EXPECT_EQ(b.size(), 0);
    EXPECT_EQ(qe::liveTextures(qe::TextureKind::TintedCopy).bytes - before, 16 * 16 * 4);
    a.clear();
    EXPECT_EQ(qe::liveTextures(qe::TextureKind::TintedCopy).bytes, before);
}

// Past the budget the copy drawn longest ago, of any cache, makes room; a
// copy drawn in this very frame never does.
TEST(TintCache, AllCopiesTogetherStayWithinTheBudget) {
    Copies copies;
    ASSERT_EQ(qe::TintCache::totalBytes(), 0);
    constexpr int kSide = 2048;  // 16 MiB a copy
    constexpr long long kBytes = 4ll * kSide * kSide;
    static_assert(2 * kBytes <= qe::TintCache::kBudgetBytes && 3 * kBytes > qe::TintCache::kBudgetBytes);
    qe::TintCache background, sheet, hud;
    background.add(red(1), copies.make(kSide), 10);
    sheet.add(red(2), copies.make(kSide), 11);
    background.find(red(1), 12);
    hud.add(red(3), copies.make(kSide), 13);  // the sheet's, drawn longest ago, goes
    EXPECT_EQ(sheet.size(), 0);
    EXPECT_NE(background.find(red(1), 14), nullptr);
    EXPECT_LE(qe::TintCache::totalBytes(), qe::TintCache::kBudgetBytes);
    // Both drawn in frame 15: the third is held over the budget for now.
    background.find(red(1), 15);
    hud.find(red(3), 15);
    sheet.add(red(4), copies.make(kSide), 15);
    EXPECT_EQ(background.size() + sheet.size() + hud.size(), 3);
    EXPECT_EQ(qe::TintCache::totalBytes(), 3 * kBytes);
    // The next copy made makes room again, from those not drawn since.
    sheet.find(red(4), 16);
    sheet.add(red(5), copies.make(16), 16);
    EXPECT_LE(qe::TintCache::totalBytes(), qe::TintCache::kBudgetBytes);
    EXPECT_NE(sheet.find(red(4), 17), nullptr);
    EXPECT_NE(sheet.find(red(5), 17), nullptr);
}
