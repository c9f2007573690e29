/*
 * Runs a demo scene on the desktop, in a window or headless, and returns the process exit code.
 * The log level, audio driver, data directory and search paths are set first, before the runner
 * opens. The runner then runs DemoApp, which sets up the director and hands it the first scene. An
 * unknown log level returns 2 and a failed open returns 1, both before DemoApp is made.
 */
#include "app/DesktopHost.h"

#include <cstdio>
#include <cstdlib>

#include "app/DemoScene.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Runner.h"
#include "engine/StoredSettings.h"

namespace app {

namespace {

// Until the game's own scenes exist, the program shows the engine at work.
class DemoApp : public qe::Application {
public:
    bool applicationDidFinishLaunching() override {
        qe::Director* director = qe::Director::inst();
        director->setDesignSize({320.0f, 480.0f});
        director->setHasView(true);
        director->setDeviceOrientation(2);
        director->runWithScene(DemoScene::scene());
        return true;
    }
};

}  // namespace

int runDesktop(const std::string& executablePath, const CommandLine& options) {
    if (!options.logLevel.empty()) {
        qe::LogPriority level;
        if (!qe::parseLogLevel(options.logLevel, level)) {
            std::fprintf(stderr, "quovana: unknown log level %s (verbose, debug, info, warn, error)\n",
                         options.logLevel.c_str());
            return 2;
        }
        qe::setLogLevel(level);
    }
    if (options.headless) {
        // No sound card and no window in a headless run, whatever the machine has.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    if (!options.dataDir.empty()) qe::StoredSettings::setDataDirectory(options.dataDir);
    qe::Resources::inst().useDefaultSearchPaths(executablePath);

    qe::RunnerOptions runnerOptions;
    runnerOptions.headless = options.headless;
    runnerOptions.fullscreen = options.fullscreen;
    runnerOptions.windowWidth = options.windowWidth;
    runnerOptions.windowHeight = options.windowHeight;
    runnerOptions.fixedDt = options.fixedDt;
    runnerOptions.frames = options.frames;
    runnerOptions.screenshotPath = options.screenshot;
    runnerOptions.renderEvery = options.renderEvery;

    qe::Runner runner(runnerOptions);
    if (!runner.open()) return 1;
    DemoApp application;
    // Only the press counts, so letting go of Escape does not end the director a second time.
    runner.onKey = [](qe::Key key, bool down) {
        if (down && key == qe::Key::Escape) qe::Director::inst()->end();
    };
    const int code = runner.run(application);
    // Reached whichever way the loop stopped, with or without Escape. The flush follows the
    // director's end, so settings changed while it shuts down are still written.
    qe::Director::inst()->end();
    qe::StoredSettings::inst()->flush();
    return code;
}

}  // namespace app
