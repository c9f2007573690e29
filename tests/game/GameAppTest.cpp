#include <gtest/gtest.h>

#include "bridge/QOVAudioEngine.h"
#include "config/GameGlobal.h"
#include "engine/AudioPlayer.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/StoredSettings.h"
#include "frontend/ScreenFlow.h"
#include "game/GameApp.h"
#include "game/GameScene.h"
#include "support/HeadlessStage.h"
#include "support/TestSupport.h"

using namespace qov;

namespace {

int s_iFirstScenesMade = 0;

const qov::ScreenRegistration kCounting("test-first", [] {
    ++s_iFirstScenesMade;
    return static_cast<qe::Node*>(qe::Scene::create());
});

}  // namespace

// One process, one application: the native-init cases share it.
TEST(GameApp, FirstNativeInitLaunchesWithFirstRunDefaultsAndLaterOnesOnlyRestore) {
    qe::StoredSettings::setDataDirectory(qt::makeTempDirectory("gameapp"));
    qe::StoredSettings::inst()->reload();
    qt::HeadlessStage stage;
    qe::Director::inst()->setHasView(false);  // as before the host's first surface
    qov::setFirstSceneName("test-first");
    qt::LogCapture log;

    ASSERT_EQ(GameApp::instance(), nullptr);
    qov::nativeInit(800, 480);
    GameApp* game = GameApp::instance();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(s_iFirstScenesMade, 1);
    qe::Node* first = qe::Director::inst()->runningScene();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(qe::Director::inst()->winSize(), qe::Size(480, 320));
    EXPECT_TRUE(log.contains("Run SplashScene"));
    EXPECT_TRUE(log.containsSubstring("WinHeight: "));

    // Nothing stored yet: the stored-settings defaults win over the table's.
    const GameGlobal& global = GameGlobal::inst();
    EXPECT_FLOAT_EQ(global.BGMVolume.m_fValue, 1.0f);
    EXPECT_FLOAT_EQ(global.SFXVolume.m_fValue, 0.35f);
    EXPECT_FALSE(global.Played_Tutorial.m_bValue);
    EXPECT_FLOAT_EQ(qe::AudioPlayer::inst()->effectsVolume(), 0.35f);
    EXPECT_FLOAT_EQ(qe::AudioPlayer::inst()->backgroundMusicVolume(), 1.0f);

    // The surface comes back: same application, same scene, no new splash.
    qov::nativeInit(800, 480);
    stage.frames(2);
    EXPECT_EQ(GameApp::instance(), game);
    EXPECT_EQ(s_iFirstScenesMade, 1);
    EXPECT_EQ(qe::Director::inst()->runningScene(), first);
    EXPECT_EQ(log.count("Run SplashScene"), 1);
}

TEST(GameApp, BackgroundPausesTheDirectorAndAGameWhichStaysPausedInTheForeground) {
    qt::HeadlessStage stage;
    qe::Director* director = qe::Director::inst();
    GameApp app;  // the operations need no launch

    // No game on stage: only the director (and the menu music) pause.
    director->runWithScene(qe::Scene::create());
    app.applicationDidEnterBackground();
    EXPECT_TRUE(director->isPaused());
    app.applicationWillEnterForeground();
    EXPECT_FALSE(director->isPaused());
    EXPECT_EQ(director->deviceOrientation(), 2);

    // A game on stage is paused and comes back paused.
    GameScene::prepareAssets();
    director->replaceScene(GameScene::scene());
    stage.frames(2);
    GameScene* game = nullptr;
    for (const auto& child : director->runningScene()->children())
        if (auto* g = dynamic_cast<GameScene*>(child.get())) game = g;
    ASSERT_NE(game, nullptr);
    // No host here: report the first layer ready, as a host would.
    QOVAudioEngine::preloadComplete("T1_Layer0.ogg");
    stage.frames(10);
    ASSERT_GT(game->view().playTime, 0.0f);
    ASSERT_FALSE(game->getInPause());
    app.applicationDidEnterBackground();
    EXPECT_TRUE(director->isPaused());
    EXPECT_TRUE(game->getInPause());
    const float playTime = game->view().playTime;
    app.applicationWillEnterForeground();
    stage.frames(30);
    EXPECT_TRUE(game->getInPause());
    EXPECT_EQ(game->view().playTime, playTime);  // no clock of the game runs
}
