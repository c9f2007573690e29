// The window: its remembered placement, the choice of whole-number scaling,
// and the runner's handling of a close.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/WindowSettings.h"
#include "engine/AudioPlayer.h"
#include "engine/Director.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/StoredSettings.h"
#include "platform/Runner.h"
#include "support/TestSupport.h"

namespace {

using qe::WindowPlacement;

// StoredSettings is one object for the whole process, so each test points it at its own new
// directory and reads it again. Without both steps a test would see the values the one before it
// left.
class WindowSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        directory = qt::makeTempDirectory("window");
        // The directory is set before the reload, which reads the file from there.
        qe::StoredSettings::setDataDirectory(directory);
        qe::StoredSettings::inst()->reload();
    }
    qe::StoredSettings& settings() { return *qe::StoredSettings::inst(); }

    // Two displays side by side: 1920 x 1080, then 1280 x 1024 to its right.
    const std::vector<SDL_Rect> displays{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    std::string directory;
};

TEST_F(WindowSettingsTest, APlacementComesBackFromTheFileAsItWasLeft) {
    WindowPlacement left;
    left.width = 1200;
    left.height = 800;
    left.x = 2000;  // on the second display
    left.y = 100;
    left.fullscreen = true;
    // This goes through the settings file: a placement held only in memory would not survive the
    // reload below.
    app::storeWindow(left);

    settings().reload();  // as the next start reads it
    // The displays are passed in, so the result does not depend on the machine. At x 2000 and 1200
    // wide the window's centre is at 2600, within the second display's 1920 to 3200.
    const WindowPlacement back = app::readWindowPlacement(settings(), WindowPlacement{}, displays);
    EXPECT_EQ(back.width, 1200);
    EXPECT_EQ(back.height, 800);
    EXPECT_EQ(back.x, 2000);
    EXPECT_EQ(back.y, 100);
    EXPECT_TRUE(back.fullscreen);
}

TEST_F(WindowSettingsTest, NothingStoredGivesTheDefault) {
    WindowPlacement fallback;
    fallback.width = 960;
    fallback.height = 640;
    const WindowPlacement read = app::readWindowPlacement(settings(), fallback, displays);
    EXPECT_EQ(read.width, 960);
    EXPECT_EQ(read.height, 640);
    EXPECT_EQ(read.x, WindowPlacement::kCentred);
    EXPECT_EQ(read.y, WindowPlacement::kCentred);
    EXPECT_FALSE(read.fullscreen);
}

// Width and height stand or fall together, and so do x and y, but a bad size does not cost a good
// position: 239 x 700 at 100, 50 gives 960 x 640 still at 100, 50.
TEST_F(WindowSettingsTest, ValuesThatDoNotFitFallBack) {
    struct Case {
        const char* what;
        std::string width, height, x, y;
        bool sizeKept, positionKept;
    };
    // The size limits are tried on both sides: 240 x 160 passes, 239 or 159 does not, and 1921 or
    // 1081 is one more than the largest display offers. A position counts by the window's centre:
    // at x -400 and 1000 wide the centre is at 100, on the first display, while -900 puts it at
    // -400, on none. At 2000, 1000 it is at 2500, 1350, below the second display's 1024.
    const Case cases[] = {
        {"fits", "1000", "700", "100", "50", true, true},
        {"too narrow", "239", "700", "100", "50", false, true},
        {"too low", "1000", "159", "100", "50", false, true},
        {"smallest", "240", "160", "100", "50", true, true},
        {"wider than every display", "1921", "700", "100", "50", false, true},
        {"taller than every display", "1000", "1081", "100", "50", false, true},
        {"as large as the first display", "1920", "1080", "0", "0", true, true},
        {"negative size", "-5", "-5", "100", "50", false, true},
        {"not a number", "wide", "700", "100", "50", false, true},
        {"off to the left", "1000", "700", "-900", "50", true, false},
        {"half off, centre still on", "1000", "700", "-400", "50", true, true},
        {"beyond the second display", "1000", "700", "3300", "50", true, false},
        {"below the second display", "1000", "700", "2000", "1000", true, false},
        {"far away", "1000", "700", "2000000000", "2000000000", true, false},
        {"position not a number", "1000", "700", "left", "50", true, false},
    };
    WindowPlacement fallback;
    fallback.width = 960;
    fallback.height = 640;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings().reload();
        // The values are stored as text so that words can be tried too. Every case writes all four
        // keys, so nothing carries over from the case before.
        settings().setStringForKey(app::kWindowWidthKey, c.width);
        settings().setStringForKey(app::kWindowHeightKey, c.height);
        settings().setStringForKey(app::kWindowXKey, c.x);
        settings().setStringForKey(app::kWindowYKey, c.y);
        const WindowPlacement read = app::readWindowPlacement(settings(), fallback, displays);
        // std::stoi runs only for a value that is to be kept; for "wide" or "left" it would throw.
        EXPECT_EQ(read.width, c.sizeKept ? std::stoi(c.width) : 960);
        EXPECT_EQ(read.height, c.sizeKept ? std::stoi(c.height) : 640);
        EXPECT_EQ(read.x, c.positionKept ? std::stoi(c.x) : WindowPlacement::kCentred);
        EXPECT_EQ(read.y, c.positionKept ? std::stoi(c.y) : WindowPlacement::kCentred);
    }
}

TEST_F(WindowSettingsTest, TheCommandLineOverridesWhatItNames) {
    WindowPlacement left;
    // 1000 x 700 has to fit the dummy driver's display, or the stored size would be turned down
    // and the checks below would fail.
    left.width = 1000;
    left.height = 700;
    left.fullscreen = true;
    app::writeWindowPlacement(settings(), left);

    // (The displays come from the video driver: the tests' dummy driver
    // has one of 1024 x 768.)
    qe::RunnerOptions free;
    // The two flags say whether the command line named a size and whether it named fullscreen. The
    // stored placement is taken from the shared settings, the same object written to above.
    app::useStoredWindow(free, false, false);
    EXPECT_EQ(free.windowWidth, 1000);
    EXPECT_EQ(free.windowHeight, 700);
    EXPECT_TRUE(free.fullscreen);

    qe::RunnerOptions sized;
    sized.windowWidth = 640;
    sized.windowHeight = 480;
    // Fullscreen is still stored as true here, so the false expected below shows that a named size
    // also sets the stored mode aside.
    app::useStoredWindow(sized, true, false);  // --window 640x480: that size, windowed
    EXPECT_EQ(sized.windowWidth, 640);
    EXPECT_EQ(sized.windowHeight, 480);
    EXPECT_FALSE(sized.fullscreen);

    qe::RunnerOptions full;
    full.fullscreen = true;
    // With false stored, the true expected below can come only from the command line.
    settings().setBoolForKey(app::kFullscreenKey, false);
    app::useStoredWindow(full, false, true);  // --fullscreen holds; the size is still the one left
    EXPECT_TRUE(full.fullscreen);
    EXPECT_EQ(full.windowWidth, 1000);
}

TEST(RunnerScaling, WholeNumberScalingWhenItStillFillsMostOfTheOutput) {
    struct Case {
        int w, h;
        bool whole;
    };
    // The view is 480 x 320 and the tighter axis sets the scale: 1366 x 768 allows 2.85 across but
    // 2.4 down, so 2x would fill 83 % of the height and is refused. 89 % is accepted, so the limit
    // lies between the two.
    const Case cases[] = {
        {960, 640, true},                        // exactly 2x
        {1000, 700, true},                       // 2x leaves a thin border
        {1280, 800, false},                      // 2.5x: 2x would leave a fifth empty
        {1920, 1080, true},                      // 3.375x: 3x keeps 89 %
        {1366, 768, false},                      // 2.4x
        {2560, 1440, true},                      // 4.5x: 4x keeps 89 %
        {400, 300, false},                       // smaller than the view: smooth
        {480, 320, true},   {3840, 2160, true},  // 6.75x: 6x keeps 89 %
    };
    for (const Case& c : cases) EXPECT_EQ(qe::Runner::integerScalingFits(c.w, c.h), c.whole) << c.w << " x " << c.h;
}

TEST(RunnerFrames, OnlyARendererThatWaitsForVsyncPacesTheLoop) {
    struct Case {
        Uint32 flags;
        bool waits;
    };
    // The vsync flag alone does not decide: the third row carries it and must still give false, or
    // the loop would rely on a wait that never comes.
    const Case cases[] = {
        {SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC, true},
        {SDL_RENDERER_ACCELERATED, false},
        {SDL_RENDERER_SOFTWARE | SDL_RENDERER_PRESENTVSYNC, false},  // says so, never waits
        {SDL_RENDERER_SOFTWARE, false},
    };
    for (const Case& c : cases) EXPECT_EQ(qe::Runner::presentWaitsForVsync(c.flags), c.waits) << c.flags;
}

TEST(RunnerEvents, AWindowCloseStopsTheLoopAfterTellingTheGame) {
    qe::RunnerOptions options;
    options.headless = true;
    options.frames = 1000;
    qe::Runner runner(options);
    int quits = 0;
    runner.onQuit = [&] { ++quits; };
    SDL_Event quit;
    SDL_zero(quit);
    quit.type = SDL_QUIT;
    // The event is handed over directly, before run(), so the stop has to be remembered until the
    // loop starts. onQuit is called within this call, as the count checked next shows.
    runner.handleEvent(quit);
    EXPECT_EQ(quits, 1);
    // The loop sees the stop before it runs a frame.
    int frames = 0;
    runner.beforeFrame = [&](float) { ++frames; };
    // A close is a normal end, hence 0. If the stop were lost, the hook would count up to 1000
    // frames.
    EXPECT_EQ(runner.run([] { return true; }), 0);
    EXPECT_EQ(frames, 0);
}

// Runs an empty scene for the frames the options say: `before` comes before
// each frame, `after` once the loop has ended (the runner still open).
int runEmptyScene(const qe::RunnerOptions& options, const std::function<void()>& before = {},
                  const std::function<void()>& after = {}) {
    qe::Runner runner(options);
    if (!runner.open()) return -1;
    // An empty std::function throws when called, so both hooks are tested first.
    if (before) runner.beforeFrame = [&](float) { before(); };
    const int code = runner.run([] {
        qe::Director::inst()->runWithScene(qe::Scene::create());
        return true;
    });
    if (after) after();
    // The Director is shared between tests, so it is reset for the next one, while the runner
    // still exists.
    qe::Director::inst()->reset();
    return code;
}

TEST(RunnerFrames, TheFirstDrawnFrameIsLoggedOnceWithItsTime) {
    qt::LogCapture log;
    qe::RunnerOptions options;
    options.headless = true;
    options.frames = 9;
    options.renderEvery = 4;  // draws frames 0, 4 and 8
    EXPECT_EQ(runEmptyScene(options), 0);
    int lines = 0;
    for (const auto& line : log.lines()) {
        // rfind with position 0 matches only at the start of the message.
        if (line.message.rfind("First frame drawn ", 0) != 0) continue;
        ++lines;
        EXPECT_NE(line.message.find(" ms after start"), std::string::npos) << line.message;
    }
    // Three frames are drawn, so a line for each would give 3.
    EXPECT_EQ(lines, 1);
}

// A first screen that plays nothing shows before the audio device opens;
// a run of one frame never opens it (nor waits for it to close).
TEST(RunnerFrames, TheAudioDeviceCanWaitForTheFirstFrameToBeShown) {
    // The waiting run comes second, so its first false also shows that the run before closed the
    // device.
    for (const bool wait : {false, true}) {
        qe::RunnerOptions options;
        options.headless = true;
        options.frames = 3;
        options.audioAfterFirstFrame = wait;
        std::vector<bool> open;
        EXPECT_EQ(runEmptyScene(options, [&] { open.push_back(qe::AudioPlayer::inst()->isOpen()); }), 0);
        // The hook runs before each frame: when waiting, the device is closed before frame 0 and
        // open before frame 1. The extra parentheses keep the macro from splitting the list at its
        // commas.
        EXPECT_EQ(open, (std::vector<bool>{!wait, true, true})) << (wait ? "waiting" : "at once");
    }
    qe::RunnerOptions once;
    once.headless = true;
    once.frames = 1;
    once.audioAfterFirstFrame = true;
    // Starts as true, so a hook that never ran would fail the check.
    bool openAtTheEnd = true;
    EXPECT_EQ(runEmptyScene(once, {}, [&] { openAtTheEnd = qe::AudioPlayer::inst()->isOpen(); }), 0);
    EXPECT_FALSE(openAtTheEnd);
}

TEST(RunnerIcon, TheGamesIconLoadsAndAMissingOneIsOnlyAWarning) {
    qe::Resources::inst().useDefaultSearchPaths("");
    SDL_Surface* icon = qe::Runner::loadIcon("quovana_icon.png");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->w, 256);
    EXPECT_EQ(icon->h, 256);
    EXPECT_TRUE(SDL_ISPIXELFORMAT_ALPHA(icon->format->format));
    // The caller owns the surface and frees it.
    SDL_FreeSurface(icon);

    qt::LogCapture log;
    EXPECT_EQ(qe::Runner::loadIcon("no_such_icon.png"), nullptr);
    EXPECT_TRUE(log.contains("Window icon no_such_icon.png not found"));
}

}  // namespace
