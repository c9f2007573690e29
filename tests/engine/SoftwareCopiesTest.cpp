#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "engine/TextureMemory.h"
#include "support/HeadlessStage.h"
#include "support/PixelCompare.h"
#include "support/TestSupport.h"

// The software renderer draws a steady tint from a tinted copy, a draw on
// the bare cleared frame without blending, an image mostly clear as its
// visible pieces and a sheet drawn at twice its size from an enlarged copy.
// Each must give the pixels the plain modulated blit gave.

namespace {

// An image whose alpha and colour change across it, so that rounding in
// any of the paths shows; with `frameOnly`, only a 16-pixel border is
// visible (the HUD frame's shape).
bool writePattern(const std::string& path, int w, int h, bool frameOnly) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
            const bool border = x < 16 || y < 16 || x >= w - 16 || y >= h - 16;
            p[0] = static_cast<Uint8>(x * 7), p[1] = static_cast<Uint8>(y * 5), p[2] = static_cast<Uint8>(200 - x);
            p[3] = frameOnly && !border ? 0 : static_cast<Uint8>((x * 3 + y) % 256);
        }
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

using qt::largestChannelDifference;

std::vector<Uint32> pixels(const SDL_Surface* s) { return qt::surfacePixels(s); }

// Drawn into a surface of the textures' own format (headless) and into one
// without alpha (a window's on X11, where copies over black are made in it).
struct CopiesFixture : ::testing::TestWithParam<Uint32> {
    qt::HeadlessStage stage{960, 640, GetParam()};
    std::string dir = qt::makeTempDirectory("copies");
    qe::Sprite* onClear = nullptr;
    qe::Sprite* frame = nullptr;
    qe::Sprite* enlarged = nullptr;

    void SetUp() override {
        ASSERT_TRUE(writePattern(dir + "/solid.png", 200, 120, false));
        ASSERT_TRUE(writePattern(dir + "/frame.png", 512, 512, true));
        ASSERT_TRUE(writePattern(dir + "/small.png", 64, 64, false));
        qe::Scene* scene = qe::Scene::create();
        onClear = qe::Sprite::create(dir + "/solid.png");   // 100 x 60 points, on nothing
        frame = qe::Sprite::create(dir + "/frame.png");     // 256 x 256 points
        enlarged = qe::Sprite::create(dir + "/small.png");  // 32 x 32 points, drawn at 64
        ASSERT_TRUE(onClear && frame && enlarged);
        onClear->setPosition(60, 280);
        onClear->setColor({200, 150, 90});
        onClear->setOpacity(96);
        frame->setPosition(300, 150);
        frame->setColor({128, 128, 255});
        enlarged->setPosition(190, 150);  // over the frame's left edge
        enlarged->setScale(2.0f);
        enlarged->setColor({166, 166, 166});
        scene->addChild(onClear, 0);
        scene->addChild(frame, 1);
        scene->addChild(enlarged, 2);
        qe::Director::inst()->runWithScene(scene);
    }
};

}  // namespace

TEST_P(CopiesFixture, SteadyTintsDrawnFromCopiesMatchTheModulatedBlit) {
    // Alone on the cleared frame, and drawn last over the frame's border,
    // where copying it without blending would wipe what lies below.
    for (bool over : {false, true}) {
        SCOPED_TRACE(over);
        if (over) {
            onClear->setPosition(300 - 128, 150);
            qe::Director::inst()->runningScene()->reorderChild(onClear, 3);
        }
        stage.frames(1);
        const std::vector<Uint32> modulated = pixels(stage.surface());
        int made = 0;
        for (int i = 0; i < 5; ++i) {
            stage.frames(1);
            made += stage.renderer().stats().tintedCopiesMade;
        }
        // The image, the frame and the enlarged sheet get a copy each (the
        // second time round, only the image in its new place).
        EXPECT_EQ(made, over ? 1 : 3);
        EXPECT_LE(largestChannelDifference(modulated, pixels(stage.surface())), 3);
    }
    EXPECT_FALSE(frame->texture()->visiblePieces().empty());
    EXPECT_TRUE(onClear->texture()->visiblePieces().empty());
}

TEST_P(CopiesFixture, AColourThatChangesEveryFrameMakesNoCopy) {
    int made = 0;
    for (int i = 0; i < 8; ++i) {
        frame->setColor({static_cast<Uint8>(100 + i), 128, 255});
        stage.frames(1);
        made += stage.renderer().stats().tintedCopiesMade;
    }
    EXPECT_EQ(made, 2);  // the two steady ones only
}

// A frame of a sheet drawn enlarged (a boss of the enemies' sheet) gets a
// copy of that frame alone, not of the whole sheet, and draws as the
// modulated stretch did; a second frame gets its own.
TEST_P(CopiesFixture, AFrameOfASheetDrawnEnlargedIsCopiedAlone) {
    stage.frames(6);  // the fixture's own copies made
    ASSERT_TRUE(writePattern(dir + "/sheet.png", 256, 128, false));
    qe::Texture2D* sheet = qe::TextureCache::inst()->addImage(dir + "/sheet.png");
    ASSERT_NE(sheet, nullptr);
    qe::Sprite* boss =
        qe::Sprite::createWithSpriteFrame(qe::SpriteFrame::create(sheet, {66, 34, 48, 40}, {}, {48, 40}));
    boss->setPosition(400, 250);  // over nothing else
    boss->setScale(2.0f);
    boss->setColor({255, 200, 160});
    qe::Director::inst()->runningScene()->addChild(boss, 4);
    stage.frames(1);
    const std::vector<Uint32> modulated = pixels(stage.surface());
    const long long copies = qe::liveTextures(qe::TextureKind::TintedCopy).bytes;
    for (int i = 0; i < 5; ++i) stage.frames(1);
    EXPECT_EQ(sheet->tints().size(), 1);
    // The frame at twice its size, four bytes a pixel: 96 x 80.
    EXPECT_EQ(qe::liveTextures(qe::TextureKind::TintedCopy).bytes - copies, 96 * 80 * 4);
    EXPECT_LE(largestChannelDifference(modulated, pixels(stage.surface())), 3);
    boss->setDisplayFrame(qe::SpriteFrame::create(sheet, {130, 2, 40, 40}, {}, {40, 40}));
    stage.frames(1);
    const std::vector<Uint32> other = pixels(stage.surface());
    for (int i = 0; i < 5; ++i) stage.frames(1);
    EXPECT_EQ(sheet->tints().size(), 2);
    EXPECT_LE(largestChannelDifference(other, pixels(stage.surface())), 3);
}

INSTANTIATE_TEST_SUITE_P(Outputs, CopiesFixture,
                         ::testing::Values(Uint32{qe::kTexturePixelFormat}, Uint32{SDL_PIXELFORMAT_RGB888}),
                         [](const ::testing::TestParamInfo<Uint32>& output) {
                             return output.param == SDL_PIXELFORMAT_RGB888 ? "WithoutAlpha" : "TexturesFormat";
                         });

// The first screen's pictures are read for what can be left out on the
// decoders, before the renderer exists: the same answers as a picture
// loaded in place.
TEST(SoftwareSurvey, APictureDecodedAheadKnowsItsPiecesAndOpacityAsOneLoadedInPlace) {
    const std::string dir = qt::makeTempDirectory("survey");
    for (const char* name : {"frame-ahead.png", "frame-here.png"})
        ASSERT_TRUE(writePattern(dir + "/" + name, 512, 512, true));
    for (const char* name : {"solid-ahead.png", "solid-here.png"})
        ASSERT_TRUE(qt::writeSolidPng(dir + "/" + name, 300, 300, {10, 20, 30, 255}));
    qe::TextureCache* cache = qe::TextureCache::inst();
    cache->decodeAhead({dir + "/frame-ahead.png", dir + "/solid-ahead.png"});
    qt::HeadlessStage stage;
    qe::Texture2D* frameAhead = cache->addImage(dir + "/frame-ahead.png");
    qe::Texture2D* frameHere = cache->addImage(dir + "/frame-here.png");
    qe::Texture2D* solidAhead = cache->addImage(dir + "/solid-ahead.png");
    qe::Texture2D* solidHere = cache->addImage(dir + "/solid-here.png");
    ASSERT_TRUE(frameAhead && frameHere && solidAhead && solidHere);
    EXPECT_FALSE(frameAhead->visiblePieces().empty());
    EXPECT_EQ(frameAhead->visiblePieces(), frameHere->visiblePieces());
    EXPECT_FALSE(frameAhead->isOpaque());
    EXPECT_TRUE(solidHere->isOpaque());
    EXPECT_TRUE(solidAhead->isOpaque());
    EXPECT_TRUE(solidAhead->visiblePieces().empty());
}
