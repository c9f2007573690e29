/*
 * Runs the main menu on a headless stage and checks its entrance, its buttons, its music and its
 * calls to the online service. A typical test opens the menu, lets the entrance finish, taps a
 * button at its resting place and runs one more frame, because the tap only requests the next
 * scene and the frame brings it in. The audio player, the stored settings and the game's global
 * values are shared by the whole process, so the fixture resets or restores what the tests change.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "config/GameGlobal.h"
#include "config/StoredTuning.h"
#include "engine/AudioPlayer.h"
#include "engine/BitmapLabel.h"
#include "frontend/CreditsScene.h"
#include "frontend/LoadingScene.h"
#include "frontend/MainMenuScene.h"
#include "frontend/OptionsScene.h"
#include "frontend/ScreenTestKit.h"
#include "frontend/TutorialScene.h"
#include "game/GameScene.h"
#include "results/HighscoresScene.h"

using namespace qov;

namespace {

// Members are built from top to bottom and destroyed in reverse, so the stage is there before the
// assets and the service and outlives them.
struct MainMenuTest : ::testing::Test {
    qt::HeadlessStage stage;
    st::FixtureAssets assets{st::FixtureAssets::Search::Only};
    st::RecordingService service;
    qe::AudioPlayer* audio = qe::AudioPlayer::inst();
    // Read while the fixture is constructed, before SetUp() or a test can change the flag, so
    // TearDown() puts back the value from before the test.
    bool savedPlayed = GameGlobal::inst().Played_Tutorial.m_bValue;

    void SetUp() override {
        st::freshStore();
        assets.menuPictures();
        // Pictures for the three tutorial pages that a first start passes through.
        for (int k = 1; k <= 3; ++k) assets.image("TUTORIAL_GRAPHIC_3_" + std::to_string(k) + ".png", 480, 320);
        assets.file("main_menu_v1.ogg");
        assets.file("other_music.ogg");
        // The menu starts its music only when none is playing, so a track left over from another
        // test would keep it from starting.
        audio->stopBackgroundMusic(true);
    }
    void TearDown() override {
        GameGlobal::inst().Played_Tutorial.m_bValue = savedPlayed;
        audio->stopBackgroundMusic(true);
    }

    MainMenuScene* openMenu() {
        st::show(stage, MainMenuScene::scene());
        return st::onStage<MainMenuScene>();
    }
    // The title and the five buttons have come in.
    void entrance() { stage.frames(60 * 2); }
};

TEST_F(MainMenuTest, ButtonsComeInOneAfterAnotherEachWithItsSound) {
    // The player is shared and its count runs on, so the checks below use the difference from this
    // value.
    const int plays = audio->effectPlayCount();
    qt::LogCapture log;
    MainMenuScene* menu = openMenu();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(log.contains("MainMenuScene::scene()"));
    EXPECT_TRUE(log.contains("MainMenuScene::init()"));
    EXPECT_TRUE(log.contains("PTM: 32.000000"));
    EXPECT_TRUE(log.contains("Leaving MainMenuScene::init()"));
    EXPECT_TRUE(log.contains("Leaving MainMenuScene::scene()"));
    ASSERT_TRUE(menu->m_pStartItem && menu->m_pOptionsItem && menu->m_pHighscoresItem && menu->m_pCreditsItem &&
                menu->m_pOpenFeintItem);
    // Items wait outside the 480-point-wide window: 200 points past the left edge at -200, 200
    // past the right edge at 680, or below the bottom at y = -100.
    EXPECT_EQ(menu->m_pStartItem->position(), qe::Point(-200, 170));
    EXPECT_EQ(menu->m_pCreditsItem->position(), qe::Point(680, 120));
    EXPECT_EQ(menu->m_pOpenFeintItem->position(), qe::Point(240, -100));
    EXPECT_EQ(audio->effectPlayCount() - plays, 1);

    // 17 frames are 0.283 s, just short of the title's arrival.
    stage.frames(17);  // the title arrives at 0.3 s; only then does the start button move
    EXPECT_EQ(menu->m_pStartItem->position(), qe::Point(-200, 170));
    stage.frames(35);  // 0.87 s: start is in, options moving, high scores waiting
    EXPECT_EQ(menu->m_pStartItem->position(), qe::Point(160, 170));
    EXPECT_NE(menu->m_pOptionsItem->position(), qe::Point(680, 170));
    EXPECT_EQ(menu->m_pHighscoresItem->position(), qe::Point(-200, 120));

    entrance();
    EXPECT_EQ(menu->m_pStartItem->position(), qe::Point(160, 170));
    EXPECT_EQ(menu->m_pOptionsItem->position(), qe::Point(320, 170));
    EXPECT_EQ(menu->m_pHighscoresItem->position(), qe::Point(160, 120));
    EXPECT_EQ(menu->m_pCreditsItem->position(), qe::Point(320, 120));
    EXPECT_EQ(menu->m_pOpenFeintItem->position(), qe::Point(240, 70));
    // One sound when the menu opens and one for each of the five buttons.
    EXPECT_EQ(audio->effectPlayCount() - plays, 6);
    EXPECT_EQ(audio->lastEffectName(), "QOV_MENU_SLIDE.ogg");
    ASSERT_TRUE(menu->m_pStartLabel);
    EXPECT_FLOAT_EQ(menu->m_pStartLabel->scale(), 0.6f);
    EXPECT_EQ(menu->m_pStartLabel->color(), qe::Color3B(0, 0, 0));
    EXPECT_EQ(menu->m_pStartLabel->position(), qe::Point(60, 20));  // centred on the 120 x 40 button
}

TEST_F(MainMenuTest, AFirstStartGoesThroughTheTutorialIntoTheGame) {
    GameGlobal::inst().Played_Tutorial.m_bValue = false;
    qt::LogCapture log;
    st::SoundTrail sounds(log);
    openMenu();
    entrance();
    // Makes sure there is music to stop, so that silence after the tap is the tap's doing.
    ASSERT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_FALSE(sounds.played("QOV_MENU_ENDLESSMODE.ogg"));
    st::tap({160, 170});
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_TRUE(sounds.played("QOV_MENU_ENDLESSMODE.ogg"));
    // The music stops and the sound plays within the tap itself, but the new scene needs this
    // frame.
    stage.frames(1);
    ASSERT_TRUE(st::onStage<TutorialScene>());
    EXPECT_EQ(TutorialScene::TutorialType(), 1);

    stage.frames(30);  // past the touch guard
    // One tap for each page; the last one leaves the tutorial.
    for (int page = 0; page < 3; ++page) st::tap({240, 160});
    stage.frames(1);
    ASSERT_TRUE(st::onStage<LoadingScene>());
    // Loading may take up to 600 frames, ten seconds at 60 a second; the wait is over once the
    // game is on stage.
    EXPECT_TRUE(stage.framesUntil([] { return st::onStage<GameScene>() != nullptr; }, 600));
}

TEST_F(MainMenuTest, ASecondStartGoesStraightToLoading) {
    // What the first game leaves for the next run of the program.
    qe::StoredSettings::inst()->setBoolForKey("PLAYEDONCE", true);
    // Written out before the store is restarted, so the flag has to come back from what was saved
    // and not from memory.
    qe::StoredSettings::inst()->flush();
    st::restartStore();
    applyStoredSettings(GameGlobal::inst());
    ASSERT_TRUE(GameGlobal::inst().Played_Tutorial.m_bValue);

    openMenu();
    entrance();
    st::tap({160, 170});
    stage.frames(1);
    EXPECT_TRUE(st::onStage<LoadingScene>());
}

TEST_F(MainMenuTest, AButtonWorksWhileItStillSlidesIn) {
    GameGlobal::inst().Played_Tutorial.m_bValue = true;
    MainMenuScene* menu = openMenu();
    stage.frames(32);  // the start button is on its way in
    const qe::Point now = menu->m_pStartItem->position();
    // The button travels from -200 to 160. These bounds show that it is well inside the window and
    // still moving, so the tap has to hit it where it is now, not at its resting place.
    ASSERT_GT(now.x, 20.0f);
    ASSERT_LT(now.x, 160.0f);
    st::tap(now);
    stage.frames(1);
    EXPECT_TRUE(st::onStage<LoadingScene>());
}

// The labels under `node` whose text starts with `prefix`.
void findLabels(const qe::Node& node, const std::string& prefix, std::vector<const qe::BitmapLabel*>& out) {
    // rfind with position 0 can match only at the start of the text, so a label with the prefix
    // further in is not taken.
    if (const auto* label = dynamic_cast<const qe::BitmapLabel*>(&node); label && label->string().rfind(prefix, 0) == 0)
        out.push_back(label);
    // Searches the whole tree below the node and adds to the list without clearing it, so a caller
    // that reuses the list empties it first.
    for (const auto& child : node.children()) findLabels(*child, prefix, out);
}

TEST_F(MainMenuTest, AStoreThatKeepsNothingIsSaidOnTheMenuInOneLine) {
    for (const char* name : {"MoxaOnePage.fnt", "MoxaOnePage.png"}) {
        // The real font is copied in because the check at the end depends on true glyph widths.
        std::ifstream real(std::string(QUOVANA_SOURCE_ASSETS) + "/" + name, std::ios::binary);
        assets.file(name, std::string(std::istreambuf_iterator<char>(real), {}));
    }
    const std::string prefix = "Scores and settings will not be kept: ";
    std::vector<const qe::BitmapLabel*> found;
    findLabels(*openMenu(), prefix, found);
    EXPECT_TRUE(found.empty()) << "said while everything is kept";

    const std::string why =
        "the data folder /home/player/.local/share/quovana/with/a/long/path/to/show/it/fits "
        "cannot be written (Read-only file system)";
    // Set before the menu is opened again, so that the new menu is built with the reason in place.
    qe::StoredSettings::inst()->setNotKeptReason(why);
    found.clear();
    findLabels(*openMenu(), prefix, found);
    // Reset before the assertion below, which may leave the test early; the settings object is
    // shared and would carry the reason into later tests.
    qe::StoredSettings::inst()->setNotKeptReason("");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->string(), prefix + why);
    // Both ends are converted to window coordinates, so any scaling of the label or its parents
    // counts in the fit.
    const qe::Point left = found[0]->convertToWorldSpace({0, 0});
    const qe::Point right = found[0]->convertToWorldSpace({found[0]->contentSize().width, 0});
    EXPECT_GE(left.x, 0.0f);
    EXPECT_LE(right.x, qe::Director::inst()->winSize().width);
}

TEST_F(MainMenuTest, TheMenuMusicStartsOnlyWhenSilentAndPlaysOnce) {
    openMenu();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(audio->backgroundMusicName(), "main_menu_v1.ogg");

    // A different track makes a restart visible: the name would change back to the menu's own
    // music.
    audio->playBackgroundMusic("other_music.ogg", true);
    openMenu();
    EXPECT_EQ(audio->backgroundMusicName(), "other_music.ogg");  // not replaced, not restarted
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
}

TEST_F(MainMenuTest, TheServiceIsAskedToSubmitOnlyWhenLoggedIn) {
    service.loggedIn = false;
    openMenu();
    EXPECT_EQ(service.count("submitData()"), 0);
    service.loggedIn = true;
    openMenu();
    // The count covers both menus, so 1 means that the logged-out one asked for nothing.
    EXPECT_EQ(service.count("submitData()"), 1);
    entrance();
    st::tap({240, 70});
    EXPECT_EQ(service.count("showDashboard()"), 1);
    // A scene change requested by the tap would take effect in this frame.
    stage.frames(1);
    EXPECT_TRUE(st::onStage<MainMenuScene>());  // the menu stays
}

TEST_F(MainMenuTest, OptionsHighScoresAndCreditsAreOneTouchAway) {
    struct Case {
        qe::Point button;
        const char* sound;  // nullptr: none
        // Lambdas without captures convert to plain function pointers, which lets each case test
        // for its own scene type.
        bool (*arrived)();
    } cases[] = {
        {{320, 170}, "QOV_MENU_OPTIONS.ogg", [] { return st::onStage<OptionsScene>() != nullptr; }},
        {{160, 120}, nullptr, [] { return st::onStage<HighscoresScene>() != nullptr; }},
        {{320, 120}, "QOV_MENU_CREDITS.ogg", [] { return st::onStage<CreditsScene>() != nullptr; }},
    };
    for (const Case& c : cases) {
        // New for each pass, so sounds from the previous screen do not appear in this one's list.
        qt::LogCapture log;
        st::SoundTrail sounds(log);
        openMenu();
        entrance();
        // The slide sound appears once in this list, although the entrance plays six effects.
        ASSERT_EQ(sounds.names(), std::vector<std::string>{"QOV_MENU_SLIDE.ogg"});
        st::tap(c.button);
        if (c.sound) {
            EXPECT_EQ(sounds.names(), (std::vector<std::string>{"QOV_MENU_SLIDE.ogg", c.sound}));
        } else {
            EXPECT_EQ(sounds.names(), std::vector<std::string>{"QOV_MENU_SLIDE.ogg"});
        }
        // Checked before the next frame runs, so the line must be logged during the tap.
        if (c.button == qe::Point(320, 170)) {
            EXPECT_TRUE(log.contains("ReplaceScene done"));
        }
        stage.frames(1);
        EXPECT_TRUE(c.arrived()) << c.button.x << "," << c.button.y;
        EXPECT_TRUE(audio->isBackgroundMusicPlaying());  // the menu music goes on
    }
}

}  // namespace
