#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/Maths.h"
#include "engine/Texture2D.h"
#include "engine/sdl/NativeSdl.h"
#include "support/HeadlessStage.h"
#include "support/PixelCompare.h"

// The software renderer draws stretched copies through a surface it keeps
// (SDL's own stretch makes and frees one per copy) and points a few at a
// time: what lands in the frame must be what SDL's own copy and fill give.

namespace {

constexpr int kW = 480;
constexpr int kH = 320;

// 16 x 16, every pixel its own colour and opacity, so a stretch read from
// the wrong place or a wrong size shows.
SDL_Surface* pattern() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, qe::kTexturePixelFormat);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            auto* row = static_cast<Uint32*>(s->pixels) + y * (s->pitch / 4);
            row[x] = SDL_MapRGBA(s->format, static_cast<Uint8>(x * 16), static_cast<Uint8>(y * 16),
                                 static_cast<Uint8>(255 - x * 8), static_cast<Uint8>(64 + (x + y) * 6));
        }
    return s;
}

struct Copy {
    SDL_Rect dst;  // output pixels
    qe::Color4B color;
    qe::BlendMode blend;
};

// The same copies drawn by SDL alone, on a software renderer of its own.
std::vector<Uint32> drawnBySdl(const std::vector<Copy>& copies) {
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, qe::kTexturePixelFormat);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(out);
    SDL_Surface* image = pattern();
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, image);
    SDL_FreeSurface(image);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    const SDL_Rect clip{0, 0, kW, kH};
    SDL_RenderSetClipRect(r, &clip);
    for (const Copy& c : copies) {
        SDL_SetTextureColorMod(t, c.color.r, c.color.g, c.color.b);
        SDL_SetTextureAlphaMod(t, c.color.a);
        SDL_SetTextureBlendMode(t, c.blend == qe::BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
        const SDL_FRect dst{static_cast<float>(c.dst.x), static_cast<float>(c.dst.y), static_cast<float>(c.dst.w),
                            static_cast<float>(c.dst.h)};
        SDL_RenderCopyF(r, t, nullptr, &dst);
    }
    SDL_RenderFlush(r);
    std::vector<Uint32> pixels(static_cast<size_t>(kW * kH));
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            pixels[static_cast<size_t>(y * kW + x)] =
                (static_cast<const Uint32*>(out->pixels) + y * (out->pitch / 4))[x] | 0xff000000u;
    SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(out);
    return pixels;
}

using qt::largestChannelDifference;

std::vector<Uint32> pixels(const SDL_Surface* s) { return qt::surfacePixels(s); }

Uint32 packed(SDL_Color c) {
    SDL_PixelFormat* f = SDL_AllocFormat(qe::kTexturePixelFormat);
    const Uint32 p = SDL_MapRGBA(f, c.r, c.g, c.b, 255);
    SDL_FreeFormat(f);
    return p | 0xff000000u;
}

}  // namespace

TEST(SoftwareCopies, StretchedCopiesGiveWhatSdlsOwnStretchGives) {
    const qe::Color4B plain{};
    const qe::Color4B tint{200, 100, 50, 255};
    const qe::Color4B faded{255, 255, 255, 128};
    const qe::Color4B tintFaded{90, 255, 160, 200};
    struct Case {
        const char* name;
        std::vector<Copy> copies;
    };
    const std::vector<Case> cases = {
        {"enlarged, not by a whole factor", {{{40, 30, 23, 23}, plain, qe::BlendMode::Normal}}},
        {"shrunk and tinted", {{{40, 30, 11, 9}, tint, qe::BlendMode::Normal}}},
        {"faded, additive", {{{40, 30, 37, 29}, tintFaded, qe::BlendMode::Additive}}},
        {"over the output's corner", {{{-7, -5, 30, 21}, faded, qe::BlendMode::Normal}}},
        {"past the kept surface's first size", {{{100, 60, 300, 200}, tint, qe::BlendMode::Normal}}},
        {"larger than is kept", {{{-20, 10, 520, 300}, faded, qe::BlendMode::Normal}}},
        // One kept surface after another in a frame: a smaller copy after a
        // larger one must not show what the larger left behind.
        {"in a row, overlapping",
         {{{20, 20, 150, 90}, faded, qe::BlendMode::Normal},
          {{30, 30, 25, 19}, faded, qe::BlendMode::Normal},
          {{60, 40, 150, 90}, tint, qe::BlendMode::Additive},
          {{70, 50, 25, 19}, plain, qe::BlendMode::Normal}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qt::HeadlessStage stage(kW, kH);
        qe::Texture2D* texture = qe::Texture2D::createFromSurface(qe::native(pattern()), "pattern");
        ASSERT_NE(texture, nullptr);
        qe::Renderer& renderer = stage.renderer();
        renderer.beginFrame();
        for (const Copy& copy : c.copies) {
            // Points, origin bottom left, at one pixel a point.
            const qe::AffineTransform world{
                1, 0, 0, 1, static_cast<float>(copy.dst.x), static_cast<float>(kH - copy.dst.y - copy.dst.h)};
            renderer.drawTexturedQuad(texture, {0, 0, 16, 16}, {0, 0},
                                      {static_cast<float>(copy.dst.w), static_cast<float>(copy.dst.h)}, world,
                                      copy.color, copy.blend);
        }
        renderer.endFrame();
        SDL_RenderFlush(renderer.sdl());
        const std::vector<Uint32> expected = drawnBySdl(c.copies);
        int differing = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const SDL_Color got = stage.pixelAt({static_cast<float>(x) + 0.5f, kH - static_cast<float>(y) - 0.5f});
                differing += packed(got) != expected[static_cast<size_t>(y * kW + x)];
            }
        EXPECT_EQ(differing, 0);
        texture->release();
    }
}

TEST(SoftwareCopies, EveryPointOfALongRunIsDrawn) {
    qt::HeadlessStage stage(kW, kH);
    // More points than go to SDL at once, and not a multiple of them.
    std::vector<qe::Point> points;
    for (int i = 0; i < 23; ++i) points.push_back({10.0f + 12.0f * static_cast<float>(i), 100.0f});
    qe::Renderer& renderer = stage.renderer();
    renderer.beginFrame();
    renderer.drawPoints(points.data(), static_cast<int>(points.size()), 4.0f, {0, 255, 0, 255});
    renderer.endFrame();
    SDL_RenderFlush(renderer.sdl());
    for (const qe::Point& p : points) {
        SCOPED_TRACE(p.x);
        const SDL_Color c = stage.pixelAt(p);
        EXPECT_EQ(c.g, 255);
        EXPECT_EQ(c.r, 0);
    }
    EXPECT_EQ(stage.pixelAt({16.0f, 100.0f}).g, 0);  // between two points
}

TEST(SoftwareCopies, PointsUnderAnOpaqueCopyShowAsUnderTheBlendedTexture) {
    // The tether's points are drawn before the background: once the
    // background is drawn from its copy over black, without blending, the
    // points must still show through it as under the modulated blit.
    qt::HeadlessStage stage(kW, kH);
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, 300, 200, 32, qe::kTexturePixelFormat);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            (static_cast<Uint32*>(image->pixels) + y * (image->pitch / 4))[x] = SDL_MapRGBA(
                image->format, static_cast<Uint8>(x), static_cast<Uint8>(y), static_cast<Uint8>(x + y), 255);
    qe::Texture2D* texture = qe::Texture2D::createFromSurface(qe::native(image), "opaque");
    ASSERT_NE(texture, nullptr);
    // Two overlapping strands across the texture's corner and past it.
    std::vector<qe::Point> behind, inFront;
    for (int i = 0; i < 60; ++i) {
        const float t = static_cast<float>(i);
        behind.push_back({30.0f + 5.0f * t, 20.0f + 3.0f * t});
        inFront.push_back({34.0f + 5.0f * t, 22.0f + 3.1f * t});
    }
    qe::Renderer& renderer = stage.renderer();
    auto frame = [&](bool withPoints) {
        renderer.beginFrame();
        if (withPoints) {
            renderer.drawPoints(behind.data(), static_cast<int>(behind.size()), 6.0f, {250, 40, 90, 200});
            renderer.drawPoints(inFront.data(), static_cast<int>(inFront.size()), 3.0f, {40, 250, 200, 255});
        }
        const qe::AffineTransform world{1, 0, 0, 1, 60.0f, 40.0f};
        renderer.drawTexturedQuad(texture, {0, 0, 300, 200}, {0, 0}, {300, 200}, world, {0, 0, 255, 96},
                                  qe::BlendMode::Normal);
        renderer.endFrame();
        SDL_RenderFlush(renderer.sdl());
        return pixels(stage.surface());
    };
    const std::vector<Uint32> modulated = frame(true);  // no copy yet
    int made = 0;
    std::vector<Uint32> copied;
    for (int i = 0; i < 5; ++i) {
        copied = frame(true);
        made += renderer.stats().tintedCopiesMade;
    }
    EXPECT_EQ(made, 1);
    EXPECT_LE(largestChannelDifference(modulated, copied), 3);
    // The points are there under the texture, not wiped by its copy.
    EXPECT_GT(largestChannelDifference(frame(false), copied), 50);
    texture->release();
}

TEST(SoftwareCopies, SmallStretchesAndTurnedTintedQuadsLookAlikeFrameAfterFrame) {
    // Small stretches (a particle's) are kept at each size, and a turned
    // quad in a steady tint (the Blaster) is drawn from a kept tinted
    // piece: later frames must show what the first, drawn by SDL alone,
    // showed.
    qt::HeadlessStage stage(kW, kH);
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, 120, 90, 32, qe::kTexturePixelFormat);
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 120; ++x)
            (static_cast<Uint32*>(image->pixels) + y * (image->pitch / 4))[x] =
                SDL_MapRGBA(image->format, static_cast<Uint8>(x * 37), static_cast<Uint8>(y * 53),
                            static_cast<Uint8>(x * y), static_cast<Uint8>((x * 11 + y * 7) % 256));
    qe::Texture2D* sheet = qe::Texture2D::createFromSurface(qe::native(image), "sheet");
    qe::Texture2D* small = qe::Texture2D::createFromSurface(qe::native(pattern()), "small");
    // Too large for tinted copies of the whole (a font page, the Blaster's
    // sheet): its parts drawn in a steady tint come from kept pieces.
    SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, 1600, 1024, 32, qe::kTexturePixelFormat);
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 1600; ++x)
            (static_cast<Uint32*>(page->pixels) + y * (page->pitch / 4))[x] =
                SDL_MapRGBA(page->format, static_cast<Uint8>(x * 13), static_cast<Uint8>(y * 29),
                            static_cast<Uint8>(x + y), static_cast<Uint8>((x * 5 + y * 3) % 256));
    qe::Texture2D* large = qe::Texture2D::createFromSurface(qe::native(page), "large");
    ASSERT_TRUE(sheet && small && large);
    qe::Renderer& renderer = stage.renderer();
    auto frame = [&]() {
        renderer.beginFrame();
        for (int i = 0; i < 12; ++i) {
            const float at = 20.0f + 33.0f * static_cast<float>(i);
            const float size = 3.0f + 3.5f * static_cast<float>(i);
            renderer.drawTexturedQuad(small, {0, 0, 16, 16}, {0, 0}, {size, size}, {1, 0, 0, 1, at, 20.0f},
                                      {250, static_cast<Uint8>(20 * i), 90, static_cast<Uint8>(255 - 9 * i)},
                                      i % 2 ? qe::BlendMode::Additive : qe::BlendMode::Normal);
        }
        for (int i = 0; i < 3; ++i) {
            const float turn = 0.4f + 0.9f * static_cast<float>(i);
            const qe::AffineTransform world{qe::maths::cos(turn),
                                            -qe::maths::sin(turn),
                                            qe::maths::sin(turn),
                                            qe::maths::cos(turn),
                                            120.3f + 130.0f * static_cast<float>(i),
                                            180.6f};
            renderer.drawTexturedQuad(sheet, {10, 20, 70, 50}, {-35, -25}, {70, 50}, world, {128, 128, 255, 230},
                                      qe::BlendMode::Normal, i == 1);
        }
        for (int i = 0; i < 3; ++i)
            renderer.drawTexturedQuad(large, {1500 - 200 * i, 900 - 150 * i, 40, 30}, {0, 0}, {40, 30},
                                      {1, 0, 0, 1, 40.0f + 60.0f * static_cast<float>(i), 260.0f},
                                      {255, 255, 0, static_cast<Uint8>(255 - 80 * i)}, qe::BlendMode::Normal);
        renderer.endFrame();
        SDL_RenderFlush(renderer.sdl());
        return pixels(stage.surface());
    };
    const std::vector<Uint32> first = frame();
    EXPECT_EQ(renderer.stats().turnedFromPieces, 0);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_LE(largestChannelDifference(first, frame()), 3);
    }
    EXPECT_EQ(renderer.stats().turnedFromPieces, 3);
    sheet->release();
    small->release();
    large->release();
}

TEST(SoftwareCopies, OnlyTheCellsOfASheetThatShowAreCopiedAndTheFrameIsTheSame) {
    // A sheet whose pictures have clear margins (clear pixels keep a
    // colour, so copying them unblended would show): a blended copy of a
    // frame of it is made of the cells that show, which leaves the pixels
    // of SDL's copy of the whole frame.
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 32, qe::kTexturePixelFormat);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool shows = x >= 13 && x <= 40 && y >= 9 && y <= 30;
            (static_cast<Uint32*>(image->pixels) + y * (image->pitch / 4))[x] =
                SDL_MapRGBA(image->format, static_cast<Uint8>(x * 4), 200, static_cast<Uint8>(y * 5),
                            shows ? static_cast<Uint8>(40 + x + y) : 0);
        }
    SDL_Surface* again = SDL_DuplicateSurface(image);  // for SDL's own copy below
    qe::PixelSurvey survey = qe::surveyPixels(qe::native(image));
    qt::HeadlessStage stage(kW, kH);
    qe::Texture2D* sheet = qe::Texture2D::createFromSurface(qe::native(image), "margins", std::move(survey));
    ASSERT_NE(sheet, nullptr);
    qe::PixelRect clear{48, 32, 16, 16};
    EXPECT_FALSE(sheet->trimToVisible(clear));
    qe::PixelRect part{4, 2, 50, 40};
    ASSERT_TRUE(sheet->trimToVisible(part));
    EXPECT_EQ(part, (qe::PixelRect{8, 8, 40, 24}));  // whole cells of 8, inside the rectangle asked for
    const std::vector<Copy> copies = {{{100, 100, 50, 40}, {}, qe::BlendMode::Normal},
                                      {{200, 120, 50, 40}, {255, 255, 255, 170}, qe::BlendMode::Additive}};
    qe::Renderer& renderer = stage.renderer();
    renderer.beginFrame();
    for (const Copy& copy : copies)
        renderer.drawTexturedQuad(
            sheet, {4, 2, 50, 40}, {0, 0}, {50, 40},
            {1, 0, 0, 1, static_cast<float>(copy.dst.x), static_cast<float>(kH - copy.dst.y - 40)}, copy.color,
            copy.blend);
    renderer.endFrame();
    SDL_RenderFlush(renderer.sdl());
    // SDL alone: the whole rectangle of each copy.
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, qe::kTexturePixelFormat);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(out);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, again);
    SDL_FreeSurface(again);
    for (const Copy& copy : copies) {
        SDL_SetTextureAlphaMod(t, copy.color.a);
        SDL_SetTextureBlendMode(t, copy.blend == qe::BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
        const SDL_Rect from{4, 2, 50, 40};
        SDL_RenderCopy(r, t, &from, &copy.dst);
    }
    SDL_RenderFlush(r);
    EXPECT_EQ(largestChannelDifference(pixels(out), pixels(stage.surface())), 0);
    SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(out);
    sheet->release();
}
