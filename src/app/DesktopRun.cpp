#include "app/DesktopRun.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "app/AlsaMessages.h"
#include "app/Autoplay.h"
#include "app/DesktopControls.h"
#include "app/NoDisplay.h"
#include "app/ReplayRun.h"
#include "app/ServiceChoice.h"
#include "app/ServiceDashboard.h"
#include "app/ServiceOverlay.h"
#include "app/StartAssets.h"
#include "app/WindowSettings.h"
#include "config/SettingsKeys.h"
#include "engine/AudioPlayer.h"
#include "engine/DataFile.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/MainThread.h"
#include "engine/Resources.h"
#include "engine/StoredSettings.h"
#include "engine/TextureCache.h"
#include "frontend/LanguageScene.h"
#include "frontend/ScreenFlow.h"
#include "frontend/SplashScene.h"
#include "game/GameApp.h"
#include "game/GameScene.h"
#include "host/DesktopHost.h"
#include "host/HostMusicPlayer.h"
#include "host/MusicDecoder.h"
#include "platform/MixOutput.h"
#include "platform/Runner.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayRecorder.h"

using namespace qov;

namespace app {

namespace {

std::string languageFile(const std::string& code) { return "GameText_" + code + ".txt"; }

// A run that only views a screen (--scene) keeps whatever the screen does
// to the stored data in memory, unless a data directory was named for it.
// Watching a replay changes nothing stored either, wherever the data is kept.
bool viewOnly(const CommandLine& options) {
    return (!options.scene.empty() && options.dataDir.empty()) || !options.replay.empty();
}

}  // namespace

int runDesktop(const std::string& executablePath, const CommandLine& options, const RunnerPlatformMaker& makePlatform) {
    if (!options.logLevel.empty()) {
        qe::LogPriority level;
        if (!qe::parseLogLevel(options.logLevel, level)) {
            std::fprintf(stderr, "quovana: unknown log level %s (verbose, debug, info, warn, error)\n",
                         options.logLevel.c_str());
            return 2;
        }
        qe::setLogLevel(level);
    }
    // Never a real sound card headless; SDL's disk driver (a recording of the mix) is kept.
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    if (options.headless && !(driver && std::strcmp(driver, "disk") == 0)) SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    routeAlsaMessagesToLog();
    if (!options.dataDir.empty()) qe::StoredSettings::setDataDirectory(options.dataDir);
    qe::StoredSettings::addKnownKeys(qov::settingsKeys());
    qe::StoredSettings::addKnownKeys(
        {kWindowWidthKey, kWindowHeightKey, kWindowXKey, kWindowYKey, kFullscreenKey, Autoplay::kFlushCountKey});
    if (!options.scene.empty() && !qov::hasScreen(options.scene)) {
        std::string names;
        for (const std::string& name : qov::screenNames()) names += (names.empty() ? "" : ", ") + name;
        std::fprintf(stderr, "quovana: no scene named %s; the scenes are: %s\n", options.scene.c_str(), names.c_str());
        return 2;
    }
    qe::Resources& resources = qe::Resources::inst();
    resources.useDefaultSearchPaths(qe::Resources::runningExecutable(executablePath));
    if (!startAssetsFound(resources)) {
        std::fprintf(stderr, "quovana: %s\n", missingAssetsMessage(resources).c_str());
        return 1;
    }
    if (const std::string problem = playAssetsProblem(resources); !problem.empty()) {
        std::fprintf(stderr, "quovana: %s\n", problem.c_str());
        return 1;
    }
    if (const std::string warning = assetsVariableWarning(resources); !warning.empty())
        qe::logPrint(qe::LogPriority::Warn, qe::kDefaultLogTag, "%s", warning.c_str());
    ReplayRun watching;
    if (!options.replay.empty() && !watching.load(options.replay)) return 2;
    if (viewOnly(options)) {
        qe::StoredSettings::inst()->setMemoryOnly(true);
        if (options.replay.empty())
            qe::logPrint(
                qe::LogPriority::Info, qe::kDefaultLogTag,
                "Viewing the %s screen: settings and scores stay as they are (--data-dir DIR keeps them in DIR)",
                options.scene.c_str());
    }
    // A data folder that cannot keep anything is said once, here, and the
    // game plays on keeping nothing; a headless run told where to keep its
    // data stops instead, as what it was run for cannot be done.
    qe::StoredSettings* settings = qe::StoredSettings::inst();
    if (!viewOnly(options)) {
        std::string why;
        if (!qe::dataFolderWritable(settings->filePath(), why)) {
            if (options.headless && !options.dataDir.empty()) {
                std::fprintf(stderr, "quovana: %s: nothing this run stores could be kept\n", why.c_str());
                return 1;
            }
            qe::logPrint(qe::LogPriority::Warn, qe::kDefaultLogTag, "Scores and settings will not be kept: %s",
                         why.c_str());
            settings->setMemoryOnly(true);
            settings->setNotKeptReason(why);
        }
    }
    // Every game is recorded (and kept only where the settings are stored).
    replay::ReplayRecorder& recorder = replay::ReplayRecorder::inst();
    recorder.install();
    recorder.setRoundFrameTimes(!options.headless);

    qe::RunnerOptions runnerOptions;
    runnerOptions.headless = options.headless;
    runnerOptions.fullscreen = options.fullscreen;
    runnerOptions.windowWidth = options.windowWidth;
    runnerOptions.windowHeight = options.windowHeight;
    runnerOptions.fixedDt = options.fixedDt;
    runnerOptions.frames = options.frames;
    runnerOptions.screenshotPath = options.screenshot;
    runnerOptions.renderEvery = options.renderEvery;
    runnerOptions.windowIcon = "quovana_icon.png";
    // A run that starts on the splash: its pictures (and the window's icon,
    // set once the first frame is shown) decode beside the video driver's
    // start and the making of the window and its renderer, not after them.
    // As the splash plays no sound, the audio device opens once it is shown.
    const bool splashFirst =
        options.scene.empty() && options.replay.empty() && options.watch.empty() && !options.verify;
    runnerOptions.audioAfterFirstFrame = splashFirst;
    if (splashFirst) {
        std::vector<std::string> images = SplashScene::firstFrameImages();
        if (!options.headless) images.push_back(runnerOptions.windowIcon);
        qe::TextureCache::inst()->decodeAhead(images);
    }
    // The window as the player left it, unless the command line says otherwise.
    if (!options.headless) {
        if (!findDisplay(executablePath)) return 1;
        useStoredWindow(runnerOptions, options.windowGiven, options.fullscreen);
    }

    // A seed makes a run repeat itself exactly.
    if (options.haveSeed) GameScene::setSeedOverride(options.seed);
    if (options.track > 0) GameScene::setFirstTrack(options.track);

    qe::Runner runner(runnerOptions, makePlatform ? makePlatform(runnerOptions) : nullptr);
    if (!runner.open()) return 1;
    // --watch FILE: the replay plays as one chosen on the high-score screen
    // (which comes after it, or when Escape leaves it), in its language.
    std::string toWatch = options.watch;
    if (!toWatch.empty()) {
        ReplayRun probe;
        if (!probe.load(toWatch)) return 2;
        const std::string language = probe.header().language.empty() ? "en" : probe.header().language;
        LanguageScene::chooseBeforeStart(languageFile(language).c_str());
    }
    if (!options.replay.empty()) {
        LanguageScene::chooseBeforeStart(
            languageFile(watching.header().language.empty() ? "en" : watching.header().language).c_str());
    }
    // No Java VM on the desktop: this host plays the music and keeps the
    // leaderboard and achievements.
    qhost::DesktopHost host;
    host.service().setMemoryOnly(settings->isMemoryOnly());
    host.install();
    // Headless runs go by frames, not by the clock: their music is ready on
    // the same frame every time, and so are the loading screen's pictures
    // (decoded one a frame on the main thread, as the browser always does,
    // not on a worker that finishes whenever it does).
    qhost::MusicDecoder::setSynchronous(options.headless);
    if (options.headless) qe::TextureCache::setInFrameDecoding(true);
    qhost::HostMusicPlayer::setSkipUnheard(options.headless);
    // With a service on the network, scores go there as their replays and
    // the dashboard is that service's; a run that changes nothing stored
    // (viewing, watching, verifying) talks to none.
    std::string serviceWarning;
    const std::string serviceUrl =
        chooseServiceUrl(options.serviceGiven, options.service, std::getenv(kServiceVariable),
                         qe::StoredSettings::inst()->getStringForKey(kServiceSettingKey), serviceWarning);
    if (!serviceWarning.empty()) qe::logPrint(qe::LogPriority::Warn, qe::kDefaultLogTag, "%s", serviceWarning.c_str());
    if (!serviceUrl.empty() && !viewOnly(options) && !options.verify) {
        host.setRemoteService(
            openOnlineService(serviceUrl, qe::StoredSettings::dataDirectory()), [](std::uint64_t score) {
                // The game that just ended, if it is the one that scored this.
                const std::string& bytes = replay::ReplayRecorder::inst().lastReplay();
                replay::Replay game;
                std::string error;
                if (bytes.empty() || !replay::readReplay(bytes, game, error) || game.trailer.score != score)
                    return std::string();
                return bytes;
            });
    }
    host.setShareHook(shareOnPage);
    host.service().setDashboardHook([&host](qhost::DashboardPage page) {
        if (!host.remote()) {
            DashboardOverlay::open(host.service());
            return;
        }
        ServiceDashboard* dashboard = ServiceDashboard::open(*host.remote(), host.service());
        if (dashboard && page == qhost::DashboardPage::Achievements)
            dashboard->showTab(ServiceDashboard::kAchievements);
    });
    host.service().setPostNoticeHook([](const std::string& text, bool copied) {
        showNotice(copied ? "Copied to the clipboard: " + text : "Posted: " + text);
    });
    // The player's volumes (the options screen sets the engine's) hold for
    // what the host plays too: its short sounds share the engine's sound
    // bank and volume, and its layered music is told each music volume.
    qe::AudioPlayer* audio = qe::AudioPlayer::inst();
    host.setQOVMusicVolume(audio->backgroundMusicVolume());
    audio->setMusicVolumeListener([&host](float volume) { host.setQOVMusicVolume(volume); });
    if (options.verify) {
        qhost::MusicDecoder::setSynchronous(true);
        qov::nativeInit(runnerOptions.windowWidth, runnerOptions.windowHeight);
        const int verdict = GameApp::instance() ? watching.verify() : 1;
        if (GameApp* game = GameApp::instance()) game->applicationWillTerminate();
        recorder.uninstall();
        return verdict;
    }
    // Keyboard and controllers, through the touch handlers.
    DesktopControls controls(runner);
    if (!options.replay.empty()) {
        watching.setPlayerName(options.replayPlayer);
        watching.attach(runner);
    }
    // --autoplay: the bot touches the screen before every frame.
    std::unique_ptr<Autoplay> bot;
    if (options.autoplay) {
        AutoplayOptions play;
        play.seed = options.haveSeed ? options.seed : static_cast<long>(std::time(nullptr));
        play.games = options.games;
        play.fixedDt = options.fixedDt;
        play.jitterDt = options.jitterDt && options.headless;
        play.soakActions = options.soakActions;
        play.quitToMenu = options.quitToMenu;
        play.flushEvery = options.flushEvery;
        play.calmMinutes = options.calmMinutes;
        play.giveUp = options.giveUp;
        play.bugBlaster = options.bugBlaster;
        bot = std::make_unique<Autoplay>(
            play, [&runner](qe::TouchPhase phase, int id, qe::Point at) { runner.injectTouch(phase, id, at); });
        if (play.jitterDt) runner.headlessDt = [&bot] { return bot->nextDt(); };
    }
    // A replay chosen on the high-score screen plays in this window, then
    // that screen comes back.
    ChosenReplay chosen(runner, options.replay.empty());
    // A recorded mix keeps the game's pace; a window keeps real time and does not wait for it.
    qe::MixOutput::inst().setWaitsForMix(options.headless);
    if (!toWatch.empty()) chosen.setPlayerName(options.replayPlayer);
    int dashboardPage = options.dashboardPage;
    runner.beforeFrame = [&](float dt) {
        // On a frame with nothing loading for the screen before it.
        if (!toWatch.empty() && qe::Director::inst()->runningScene() && qe::pendingMainThreadTasks() == 0) {
            replay::ReplayPlayer::requestPlayback(toWatch);
            toWatch.clear();
        }
        if (dashboardPage >= 0 && qe::Director::inst()->runningScene()) {
            host.showDashboard();
            if (ServiceDashboard* dashboard = ServiceDashboard::current())
                dashboard->showTab(static_cast<ServiceDashboard::Tab>(dashboardPage));
            dashboardPage = -1;
        }
        qe::MixOutput::inst().advance(dt);
        if (qhost::RemoteService* remote = host.remote()) remote->pump();
        if (!chosen.beforeFrame()) controls.beforeFrame(dt);
        if (bot) {
            bot->beforeFrame(dt);
            if (bot->done()) runner.requestStop();
        }
    };
    // Once, whether the loop was stopped (window closed, a signal) or ran out
    // of frames: each flush may wait for another copy's lock.
    bool terminated = false;
    // The window's placement joins the settings before their one flush.
    auto terminate = [&terminated, &runner, &host, headless = options.headless] {
        if (terminated) return;
        terminated = true;
        if (!headless) writeWindowPlacement(*qe::StoredSettings::inst(), runner.placement());
        if (GameApp* game = GameApp::instance()) game->applicationWillTerminate();
        host.finishRemote();
    };
    runner.onQuit = terminate;
    const int code = runner.run([&] {
        if (!toWatch.empty()) {
            // Watching starts where a chosen replay is chosen, with no splash
            // whose pictures would still be loading as the playback begins.
            qov::setFirstSceneName("highscores");
        } else if (!options.scene.empty()) {
            // A scene reached directly skips the language screen: the
            // texts it would have loaded.
            LanguageScene::loadLanguage(languageFile(options.language.empty() ? "en" : options.language).c_str());
            qov::setFirstSceneName(options.scene.c_str());
        } else if (!options.language.empty()) {
            LanguageScene::chooseBeforeStart(languageFile(options.language).c_str());
        }
        // What the phone's renderer does when its surface appears.
        qov::nativeInit(runnerOptions.windowWidth, runnerOptions.windowHeight);
        return GameApp::instance() != nullptr;
    });
    terminate();
    audio->setMusicVolumeListener(nullptr);  // the host ends with this run
    if (bot) bot->printSummary();
    recorder.uninstall();
    return code;
}

}  // namespace app
