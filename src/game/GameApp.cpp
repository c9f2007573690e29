/*
 * Takes the host's calls and turns them into director, audio and settings calls. The first
 * nativeInit builds the application and runs it, and launch then picks the opening scene by the
 * name held here, so setFirstSceneName has to come before that. Later nativeInit calls only
 * restore graphics state.
 */
#include "game/GameApp.h"

#include <memory>
#include <string>

#include "config/GameGlobal.h"
#include "config/StoredTuning.h"
#include "engine/AudioPlayer.h"
#include "engine/Director.h"
#include "engine/InputTap.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/StoredSettings.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "frontend/ScreenFlow.h"
#include "game/GameScene.h"
#include "replay/ReplayPlayer.h"

namespace qov {

namespace {

// Filled by nativeInit before run(), so instance() already answers while launch is under way.
std::unique_ptr<GameApp> s_pApp;
std::string s_strFirstScene = "splash";

}  // namespace

GameApp::~GameApp() = default;

GameApp* GameApp::instance() { return s_pApp.get(); }

bool GameApp::initInstance() { return true; }

bool GameApp::applicationDidFinishLaunching() {
    qe::Director* director = qe::Director::inst();
    // The display link is the first choice; the plain timer is asked for only when that is
    // refused.
    if (!director->setDirectorType(qe::DirectorType::DisplayLink)) director->setDirectorType(qe::DirectorType::Timer);
    director->setHasView(true);
    const qe::Size win = director->winSize();
    // The scale is only logged: a height of 480 gives 480 / 320 = 1.5.
    qe::log("WinHeight: %.1f, Scale: %.1f", static_cast<double>(win.height), static_cast<double>(win.height / 320.0f));
    director->setAnimationInterval(1.0 / 60.0);
    director->setDisplayStats(false);
    qe::Texture2D::setDefaultAlphaPixelFormat(qe::PixelFormat::RGBA8888);

    GameGlobal& global = GameGlobal::inst();
    global.Load(std::string("GameGlobal.txt"));
    // The player's stored choices win over the tuning file.
    applyStoredSettings(global);
    // And they are heard from the start, not only after the options screen
    // has been visited.
    qe::AudioPlayer::inst()->setBackgroundMusicVolume(global.BGMVolume.m_fValue);
    qe::AudioPlayer::inst()->setEffectsVolume(global.SFXVolume.m_fValue);

    director->setDeviceOrientation(2);
    qe::log("Run SplashScene");
    qe::Node* first = qov::makeScreen(s_strFirstScene);
    // A name makeScreen does not know falls back to the splash, so a mistyped scene name still
    // starts the program.
    if (!first) first = qov::makeScreen("splash");
    director->runWithScene(first);
    return true;
}

void GameApp::applicationDidEnterBackground() {
    // While a replay blocks live input, the event is dropped before the tap is told, so it neither
    // pauses the game nor gets reported.
    if (replay::ReplayPlayer::liveInputBlocked()) return;
    qe::tapOutsideEvent(qe::OutsideEvent::Background);
    qe::Director* director = qe::Director::inst();
    director->pause();
    if (qe::Node* running = director->runningScene()) {
        // On a copy of the list: pausing must not change the children, but
        // be safe if it does.
        const auto children = running->children();
        // The cast looks at direct children only, which is where GameScene::scene() puts the game;
        // other screens just stop with the director.
        for (const auto& child : children)
            if (auto* game = dynamic_cast<GameScene*>(child.get())) game->setInPause(true);
    }
    qe::AudioPlayer::inst()->pauseBackgroundMusic();
}

// Undoes the director and music pause, but not the setInPause(true) given to a running game: this
// method leaves that pause in place.
void GameApp::applicationWillEnterForeground() {
    if (replay::ReplayPlayer::liveInputBlocked()) return;
    qe::tapOutsideEvent(qe::OutsideEvent::Foreground);
    qe::Director::inst()->resume();
    qe::AudioPlayer::inst()->resumeBackgroundMusic();
    qe::Director::inst()->setDeviceOrientation(2);
}

void GameApp::applicationWillResignActive() {}
void GameApp::applicationDidBecomeActive() {}

void GameApp::applicationDidReceiveMemoryWarning() {
    if (replay::ReplayPlayer::liveInputBlocked()) return;
    qe::tapOutsideEvent(qe::OutsideEvent::MemoryWarning);
    qe::Director::inst()->purgeCachedData();
}

// Has no replay check, unlike the background and memory handlers. The flush comes last, so a
// setting changed during end() is still included.
void GameApp::applicationWillTerminate() {
    qe::Director::inst()->end();
    qe::StoredSettings::inst()->flush();
}

// A jump of the clock would otherwise reach the next frame as one huge time step.
void GameApp::applicationSignificantTimeChange() { qe::Director::inst()->setNextDeltaTimeZero(true); }

void GameApp::release() { qe::Director::inst()->reset(); }

void setFirstSceneName(const char* name) { s_strFirstScene = name ? name : "splash"; }

// The director's view flag tells the first surface from a recreated one. The design size is set
// before run() because launch reads the window size; the surface size itself is only logged.
void nativeInit(int surfaceWidth, int surfaceHeight) {
    qe::Director* director = qe::Director::inst();
    if (!director->hasView()) {
        qe::log("nativeInit: surface %d x %d", surfaceWidth, surfaceHeight);
        director->setDesignSize({320.0f, 480.0f});
        director->setHasView(true);
        s_pApp = std::make_unique<GameApp>();
        s_pApp->run();
        return;
    }
    // The drawing surface was recreated: the textures went with it.
    qe::TextureCache::inst()->reloadAllTextures();
    director->setDefaultRenderState();
}

}  // namespace qov
