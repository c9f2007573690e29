/*
 * Drives the opening screens frame by frame on a headless stage and checks when each gives way to
 * the next. The splash tests count frames until LanguageScene is running. The loading tests share
 * a fixture of small made-up assets and follow progress through the global texture cache, the
 * sprite frame cache and the log. A final test opens nine registered screens by name, one after
 * another on the same stage. Stage and assets are set up before a scene is made, since scenes run
 * on the shared Director.
 */
#include <gtest/gtest.h>

#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/Transition.h"
#include "frontend/LanguageScene.h"
#include "frontend/LoadingScene.h"
#include "frontend/ScreenFlow.h"
#include "frontend/ScreenTestKit.h"
#include "frontend/SplashScene.h"
#include "game/GameScene.h"

using namespace qov;

namespace {

TEST(Splash, HandsOverToTheLanguageScreenAfterThreeAndAHalfSeconds) {
    qt::HeadlessStage stage;
    st::FixtureAssets assets;
    assets.image("Default.png", 480, 320);
    // Must exist before scene() is called, because the messages checked below are logged while the
    // scene is being built.
    qt::LogCapture log;
    qe::Director::inst()->runWithScene(SplashScene::scene());
    EXPECT_TRUE(log.contains("SplashScene::scene()"));
    EXPECT_TRUE(log.contains("SplashScene::init()"));
    EXPECT_TRUE(log.contains("PTM: 32.000000"));
    EXPECT_TRUE(log.contains("Leaving SplashScene::init()"));
    EXPECT_TRUE(log.contains("Leaving SplashScene::scene()"));

    stage.frames(87);  // 1.45 s: the picture still shows, touches or not
    st::tap({240, 160});
    EXPECT_TRUE(st::onStage<SplashScene>());
    stage.frames(6);  // 1.55 s: fading
    EXPECT_TRUE(dynamic_cast<qe::TransitionFade*>(qe::Director::inst()->runningScene()));
    EXPECT_FLOAT_EQ(dynamic_cast<qe::TransitionFade*>(qe::Director::inst()->runningScene())->duration(), 2.0f);

    // Carries on from the 87 + 6 frames already run, so the count is measured from the start of
    // the splash. The limit of 400 ends the loop if the language screen never comes.
    int frames = 93;
    while (!st::onStage<LanguageScene>() && frames < 400) {
        stage.frames(1);
        ++frames;
    }
    // 3.5 x 60 = 210, so the window allows one frame early and four late.
    EXPECT_GE(frames, 209);  // 3.5 s at 60 frames a second
    EXPECT_LE(frames, 214);
    // The language layer itself is the scene.
    EXPECT_TRUE(dynamic_cast<LanguageScene*>(qe::Director::inst()->runningScene()));
}

TEST(Splash, WithoutItsPictureTheSplashStillHandsOver) {
    qt::HeadlessStage stage;
    st::FixtureAssets none{st::FixtureAssets::Search::Only};
    qe::Director::inst()->runWithScene(SplashScene::scene());
    // 260 frames is about 4.3 s, comfortably past the 214 allowed when the picture exists.
    EXPECT_TRUE(stage.framesUntil([] { return st::onStage<LanguageScene>() != nullptr; }, 260));
}

struct LoadingTest : ::testing::Test {
    qt::HeadlessStage stage;
    st::FixtureAssets assets{st::FixtureAssets::Search::Only};

    void SetUp() override {
        assets.image("LOADING_SCREEN.png", 480, 320);
        // These four, the two sheets and EnemySheet.png make seven pictures, as many as
        // textureNames() is expected to list.
        for (const char* name : {"fps_images.png", "TILE_1.png", "IN_GAME_HUD_EMPTY.png", "fire4x4.png"})
            assets.image(name, 8, 8);
        assets.sheet("BlasterSheet", {"Blaster_Idle_0.png"}, 10);
        assets.sheet("Achievements", {"ACH_INGAME_.png", "ACH_1.png"}, 10);
        // The enemy sheet's description is missing: its picture still loads.
        assets.image("EnemySheet.png", 8, 8);
        for (const std::string& sound : LoadingScene::soundNames()) assets.file(sound);
    }

    // Counts cached textures from the head of the list and stops at the first gap. It equals
    // cachedCount() only while no later name is cached ahead of an earlier one: with entries 0, 1
    // and 3 cached, this gives 2 and cachedCount() gives 3.
    static int cachedPrefix() {
        int n = 0;
        for (const std::string& name : LoadingScene::textureNames()) {
            if (!qe::TextureCache::inst()->textureForKey(name)) break;
            ++n;
        }
        return n;
    }
    static int cachedCount() {
        int n = 0;
        for (const std::string& name : LoadingScene::textureNames())
            n += qe::TextureCache::inst()->textureForKey(name) != nullptr;
        return n;
    }
};

TEST(LoadingNames, SheetDescriptionsAreNamedLikeTheirTextures) {
    EXPECT_EQ(LoadingScene::sheetNameFor("BlasterSheet.png"), "BlasterSheet.plist");
    // Only the last extension is swapped; a name without a dot, as below, loses its whole stem.
    EXPECT_EQ(LoadingScene::sheetNameFor("a.b.png"), "a.b.plist");
    EXPECT_EQ(LoadingScene::sheetNameFor("noext"), ".plist");
    EXPECT_EQ(LoadingScene::sheetNameFor(".png"), ".plist");
    EXPECT_EQ(LoadingScene::textureNames().size(), 7u);
    EXPECT_EQ(LoadingScene::soundNames().size(), 8u);
}

TEST_F(LoadingTest, TheGameStartsOnlyAfterEveryTextureAndSoundOneLoadAtATime) {
    qt::LogCapture log;
    qe::RefPtr<qe::Node> scene = LoadingScene::scene();
    // Holding a reference keeps the layer alive once GameScene has replaced it, so its index and
    // list can still be read at the end.
    qe::RefPtr<LoadingScene> loading = dynamic_cast<LoadingScene*>(scene->children().front().get());
    ASSERT_TRUE(loading);
    EXPECT_EQ(qe::TextureCache::inst()->pendingAsyncLoads(), 0);  // nothing before it is on stage
    qe::Director::inst()->runWithScene(scene.get());

    int maxInFlight = 0;
    bool started = false;
    for (int frame = 0; frame < 600 && !started; ++frame) {
        // Sampled before each step. A maximum of exactly 1 shows both that loads did run in the
        // background and that no sample found two pending.
        maxInFlight = std::max(maxInFlight, qe::TextureCache::inst()->pendingAsyncLoads());
        // Strictly one after another: what is loaded is always the head of the list.
        EXPECT_EQ(cachedPrefix(), cachedCount());
        stage.frames(1);
        started = st::onStage<GameScene>() != nullptr;
        if (!started) {
            ASSERT_TRUE(st::onStage<LoadingScene>());
            EXPECT_EQ(log.count("Preloading T1_Explosion.ogg"), 0);
        }
    }
    ASSERT_TRUE(started);
    EXPECT_EQ(maxInFlight, 1);
    EXPECT_EQ(cachedCount(), 7);
    EXPECT_EQ(loading->m_iLoadIndex, 7);
    // Every sound was preloaded, in order, before the game came.
    std::vector<std::string> preloaded;
    for (const auto& line : log.lines())
        if (line.message.rfind("Preloading ", 0) == 0) preloaded.push_back(line.message.substr(11));
    // Comparing whole lists catches a missing, repeated or reordered sound; 11 above is the length
    // of "Preloading " with its space.
    EXPECT_EQ(preloaded, LoadingScene::soundNames());
    // Two sheets registered; the missing description skipped without a word.
    EXPECT_TRUE(qe::SpriteFrameCache::inst()->findSpriteFrame("Blaster_Idle_0.png"));
    EXPECT_TRUE(qe::SpriteFrameCache::inst()->findSpriteFrame("ACH_INGAME_.png"));
    EXPECT_FALSE(log.containsSubstring("EnemySheet.plist"));
    EXPECT_FALSE(log.containsSubstring("fps_images.plist"));
    // Left behind, the layer lets go of its list.
    EXPECT_TRUE(loading->m_pImageNames.empty());
}

TEST_F(LoadingTest, CachedTexturesLetTheGameStartOnTheNextFrame) {
    // Fills the cache up front, so the loading screen finds nothing left to wait for.
    for (const std::string& name : LoadingScene::textureNames()) ASSERT_TRUE(qe::TextureCache::inst()->addImage(name));
    st::show(stage, LoadingScene::scene());
    stage.frames(1);
    EXPECT_TRUE(st::onStage<GameScene>());
}

TEST_F(LoadingTest, MissingTexturesDoNotStopTheGame) {
    // Made after the fixture's filled set but before the scene, and given no files.
    st::FixtureAssets empty{st::FixtureAssets::Search::Only};
    st::show(stage, LoadingScene::scene());
    EXPECT_TRUE(stage.framesUntil([] { return st::onStage<GameScene>() != nullptr; }, 600));
}

TEST_F(LoadingTest, ALoadingScreenLeftEarlyStartsNoGame) {
    st::show(stage, LoadingScene::scene());
    st::show(stage, qe::Scene::create());  // e.g. the program ends meanwhile
    // Two seconds give a load still under way time to finish and, wrongly, bring up the game.
    stage.frames(120);
    EXPECT_FALSE(st::onStage<GameScene>());
}

TEST(Registry, EveryScreenCanBeOpenedByName) {
    qt::HeadlessStage stage;
    st::FixtureAssets assets;
    st::freshStore();
    st::RecordingService service;
    for (const char* name :
         {"splash", "language", "menu", "options", "tutorial", "credits", "highscores", "loading", "gameover"}) {
        ASSERT_TRUE(qov::hasScreen(name)) << name;
        qe::Node* scene = qov::makeScreen(name);
        ASSERT_TRUE(scene) << name;
        st::show(stage, scene);
        // Lets the screen run for a while before the next one replaces it, so leaving a screen is
        // exercised as well as opening it.
        stage.frames(10);
    }
}

}  // namespace
