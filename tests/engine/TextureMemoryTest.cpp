// The live texture bytes: every texture uploaded counted by kind while it
// lives, font pages apart from pictures, and the memory line that reports
// them.

#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/BitmapLabel.h"
#include "engine/Ref.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "engine/TextureMemory.h"
#include "engine/sdl/NativeSdl.h"
#include "platform/MemoryLog.h"
#include "support/HeadlessStage.h"

namespace {

using qe::TextureKind;

// Reads the running total for one kind. Other textures may already be alive, so the tests compare
// totals taken before and after a step instead of expecting absolute values.
long long bytesOf(TextureKind kind) { return qe::liveTextures(kind).bytes; }

TEST(TextureMemory, ATextureIsCountedByKindWhileItLives) {
    qt::HeadlessStage stage;
    const long long pictures = bytesOf(TextureKind::Picture), pages = bytesOf(TextureKind::FontPage);
    const int count = qe::liveTextures().textures;
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, 10, 20, 32, SDL_PIXELFORMAT_RGBA32);
    qe::Texture2D* texture = qe::Texture2D::createFromSurface(qe::native(image), "test.png");
    ASSERT_NE(texture, nullptr);
    qe::RefPtr<qe::Texture2D> held(texture);
    // Draining the pool drops the creation reference, leaving `held` as the only owner. Without it
    // the reset further down would not destroy the texture, and the totals would not come back to
    // their starting values.
    qe::AutoreleasePool::inst().drain();
    EXPECT_EQ(texture->bytes(), 10 * 20 * 4);
    EXPECT_EQ(bytesOf(TextureKind::Picture) - pictures, 10 * 20 * 4);
    EXPECT_EQ(qe::liveTextures().textures - count, 1);
    // Changing the kind of a live texture must move its 800 bytes (10 x 20 x 4) from the picture
    // total to the font page total, without counting them twice.
    texture->setKind(TextureKind::FontPage);
    EXPECT_EQ(bytesOf(TextureKind::Picture), pictures);
    EXPECT_EQ(bytesOf(TextureKind::FontPage) - pages, 10 * 20 * 4);
    held.reset();
    EXPECT_EQ(bytesOf(TextureKind::FontPage), pages);
    EXPECT_EQ(qe::liveTextures().textures, count);
}

TEST(TextureMemory, ALabelsPagesAreFontPagesAndTheMemoryLineShowsThem) {
    qt::HeadlessStage stage;
    const long long pages = bytesOf(TextureKind::FontPage);
    qe::RefPtr<qe::BitmapLabel> label(qe::BitmapLabel::create("SMASH!", "MoxaOnePage.fnt"));
    qe::Texture2D* page = qe::TextureCache::inst()->textureForKey("MoxaOnePage.png");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->kind(), TextureKind::FontPage);
    // Four bytes a pixel. The difference equals exactly one page only if that page was not yet
    // loaded when `pages` was read, so the baseline has to come before the label is created.
    EXPECT_EQ(bytesOf(TextureKind::FontPage) - pages, 4ll * page->pixelsWide() * page->pixelsHigh());
    const std::string line = qe::MemoryLog::line();
    // Searching backwards from position 0 can match only at the very start, so this checks the
    // line's prefix.
    EXPECT_EQ(line.rfind("Memory: resident ", 0), 0u) << line;
    for (const char* part : {"; textures ", "; pictures ", "; font pages ", "; tinted copies ", "; kept targets "})
        EXPECT_NE(line.find(part), std::string::npos) << part << " in " << line;
}

}  // namespace
