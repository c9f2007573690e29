// Fullscreen in a real window, with no window manager to help: the picture
// after a toggle fills the screen, letterboxed and centred, and the window
// size kept for the next start is the windowed one. Needs an X display
// (ctest runs it under xvfb-run); skipped without one.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "platform/Runner.h"
#include "support/TestSupport.h"

namespace {

struct Rgb {
    int r, g, b;
};

Rgb pixelAt(SDL_Surface* surface, int x, int y) {
    const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(*reinterpret_cast<const Uint32*>(row + x * surface->format->BytesPerPixel), surface->format, &r, &g, &b);
    return {r, g, b};
}

bool isRed(Rgb c) { return c.r > 200 && c.g < 60 && c.b < 60; }
bool isBlack(Rgb c) { return c.r < 30 && c.g < 30 && c.b < 30; }

class FullscreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!qe::Runner::displayAvailable()) GTEST_SKIP() << "no display (run under xvfb-run)";
        directory = qt::makeTempDirectory("fullscreen");
    }
    void TearDown() override { qe::Director::inst()->reset(); }

    // Runs a window of the whole view in red for `frames` frames, toggling
    // fullscreen before the frames listed, and writes the last frame.
    qe::WindowPlacement runWindow(int frames, std::initializer_list<int> toggles, const std::string& shot) {
        qe::RunnerOptions options;
        options.windowWidth = 960;
        options.windowHeight = 640;
        options.frames = frames;
        options.screenshotPath = shot;
        qe::Runner runner(options);
        EXPECT_TRUE(runner.open());
        int frame = 0;
        runner.beforeFrame = [&](float) {
            for (int at : toggles)
                if (frame == at) runner.toggleFullscreen();
            ++frame;
            SDL_Delay(5);  // the X server answers between frames
        };
        EXPECT_EQ(runner.run([] {
            qe::Scene* scene = qe::Scene::create();
            scene->addChild(qe::LayerColor::create({255, 0, 0, 255}, {480.0f, 320.0f}));
            qe::Director::inst()->runWithScene(scene);
            return true;
        }),
                  0);
        displayWidth = displayHeight = 0;
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
            displayWidth = mode.w;
            displayHeight = mode.h;
        }
        return runner.placement();
    }

    std::string directory;
    int displayWidth = 0;
    int displayHeight = 0;
};

TEST_F(FullscreenTest, ThePictureFillsTheScreenCentredAndTheWindowSizeIsKept) {
    // The picture a few frames after the toggle: right at once, not after
    // the window has settled by some later resize.
    const std::string shot = directory + "/full.png";
    const qe::WindowPlacement placement = runWindow(14, {10}, shot);
    EXPECT_TRUE(placement.fullscreen);
    // What comes back next time is the window, not the screen.
    EXPECT_EQ(placement.width, 960);
    EXPECT_EQ(placement.height, 640);

    SDL_Surface* picture = IMG_Load(shot.c_str());
    ASSERT_NE(picture, nullptr) << IMG_GetError();
    ASSERT_GT(displayWidth, 0);
    EXPECT_EQ(picture->w, displayWidth);
    EXPECT_EQ(picture->h, displayHeight);
    // The 3:2 view scaled to the screen's width, bars above and below
    // (or beside, on a wider screen), the same on both sides.
    const float scale = std::min(displayWidth / 480.0f, displayHeight / 320.0f);
    const int viewW = static_cast<int>(480.0f * scale), viewH = static_cast<int>(320.0f * scale);
    const int left = (displayWidth - viewW) / 2, top = (displayHeight - viewH) / 2;
    const int cx = displayWidth / 2, cy = displayHeight / 2;
    struct Probe {
        int x, y;
        bool red;
    };
    const Probe probes[] = {
        {cx, cy, true},
        {left + 3, top + 3, true},  // the view's corners
        {left + viewW - 4, top + viewH - 4, true},
        {left + 3, top + viewH - 4, true},
        {left + viewW - 4, top + 3, true},
    };
    for (const Probe& p : probes) EXPECT_TRUE(isRed(pixelAt(picture, p.x, p.y))) << "at " << p.x << ", " << p.y;
    if (top > 4) {
        EXPECT_TRUE(isBlack(pixelAt(picture, cx, top / 2)));
        EXPECT_TRUE(isBlack(pixelAt(picture, cx, displayHeight - top / 2)));
    }
    if (left > 4) {
        EXPECT_TRUE(isBlack(pixelAt(picture, left / 2, cy)));
        EXPECT_TRUE(isBlack(pixelAt(picture, displayWidth - left / 2, cy)));
    }
    SDL_FreeSurface(picture);
}

TEST_F(FullscreenTest, BackFromFullscreenIsTheWindowAsItWas) {
    const std::string shot = directory + "/back.png";
    const qe::WindowPlacement placement = runWindow(18, {10, 14}, shot);
    EXPECT_FALSE(placement.fullscreen);
    EXPECT_EQ(placement.width, 960);
    EXPECT_EQ(placement.height, 640);

    SDL_Surface* picture = IMG_Load(shot.c_str());
    ASSERT_NE(picture, nullptr) << IMG_GetError();
    EXPECT_EQ(picture->w, 960);
    EXPECT_EQ(picture->h, 640);
    EXPECT_TRUE(isRed(pixelAt(picture, 3, 3)));
    EXPECT_TRUE(isRed(pixelAt(picture, 956, 636)));
    SDL_FreeSurface(picture);
}

}  // namespace
