/*
 * Checks the screens that the player taps through: choosing a language, paging through the
 * tutorial and paging through the credits. Each test puts a scene on stage, sends taps and looks
 * at which page is visible or which scene has taken over. A tap turns a page at once, but a change
 * of scene shows only after another frame, so a frame is run before each check for the next
 * screen. Several tests search an empty or nearly empty asset directory to show that missing files
 * shorten or simplify a screen without blocking the way out.
 */
#include <gtest/gtest.h>

#include "engine/AudioPlayer.h"
#include "engine/Scene.h"
#include "frontend/CreditsScene.h"
#include "frontend/LanguageScene.h"
#include "frontend/LoadingScene.h"
#include "frontend/MainMenuScene.h"
#include "frontend/OptionsScene.h"
#include "frontend/ScreenTestKit.h"
#include "frontend/TutorialScene.h"
#include "results/Achievements.h"
#include "text/GameText.h"

using namespace qov;

namespace {

// --- Language

TEST(LanguageScreen, AFlagLeadsToTheMenuEvenWithoutItsLanguageFile) {
    qt::HeadlessStage stage;
    // Searching this directory alone also keeps the sounds missing, which the sound trail below
    // depends on.
    st::FixtureAssets assets{st::FixtureAssets::Search::Only};  // no language files at all
    st::freshStore();
    st::RecordingService service;
    const char* flags[] = {"Flag_British.png", "Flag_French.png", "Flag_Italian.png", "Flag_German.png",
                           "Flag_Spanish.png", "Flag_Korean.png", "Flag_China.png"};
    for (const char* flag : flags) assets.image(flag, 80, 50);
    // Has to exist before the scene is built, since the lines checked below are written during
    // init.
    qt::LogCapture log;
    qe::Scene* scene = qe::Scene::create();
    // The node is wrapped in a scene by hand here, and onStage still finds it inside.
    scene->addChild(LanguageScene::node());
    st::show(stage, scene);
    LanguageScene* language = st::onStage<LanguageScene>();
    ASSERT_TRUE(language);
    EXPECT_TRUE(log.contains("LanguageScene::init()"));
    EXPECT_TRUE(log.contains("Leaving LanguageScene::init()"));

    // Three rows: 75 points in from the sides, German alone in the middle.
    const qe::MenuItemImage* items[] = {language->m_pEnglishItem, language->m_pFrenchItem,  language->m_pItalianItem,
                                        language->m_pGermanItem,  language->m_pSpanishItem, language->m_pKoreanItem,
                                        language->m_pChineseItem};
    const qe::Point places[] = {{75, 265}, {240, 265}, {405, 265}, {240, 160}, {75, 55}, {240, 55}, {405, 55}};
    for (int i = 0; i < 7; ++i) {
        ASSERT_TRUE(items[i]) << flags[i];
        EXPECT_EQ(items[i]->position(), places[i]) << flags[i];
    }

    // A failed load must leave the texts already held as they were, so the count is compared
    // before and after the tap.
    const int textsBefore = GameText::sharedManager()->GetCount();
    st::SoundTrail sounds(log);
    st::tap({405, 265});  // Italian
    EXPECT_TRUE(log.contains("Failed to open GameText file"));
    EXPECT_EQ(GameText::sharedManager()->GetCount(), textsBefore);
    // Stops the test here if no sound was asked for, because front() on an empty vector is
    // undefined.
    ASSERT_FALSE(sounds.names().empty());
    EXPECT_EQ(sounds.names().front(), "QOV_MENU_ENDLESSMODE.ogg");
    EXPECT_EQ(Achievements::inst().FindAchievement("Credits"), 29);  // the table is ready
    stage.frames(1);
    EXPECT_TRUE(st::onStage<MainMenuScene>());
}

// --- Tutorial

struct TutorialTest : ::testing::Test {
    qt::HeadlessStage stage;
    // Searched first but not alone, so the usual asset paths stay behind it. Tests that need
    // missing pictures put a second set over this one.
    st::FixtureAssets assets;

    void pages(std::initializer_list<int> which) {
        for (int k : which) assets.image("TUTORIAL_GRAPHIC_3_" + std::to_string(k) + ".png", 480, 320);
    }
    TutorialScene* open(int type) {
        st::show(stage, TutorialScene::scene());
        // Set after the scene has been built and shown, which works because the type decides where
        // the tutorial leads when it is left.
        TutorialScene::SetTutorialType(type);
        return st::onStage<TutorialScene>();
    }
    // Gives the index of the visible page, or -1 if none is visible. It uses EXPECT because
    // gtest's ASSERT macros need a function returning void; with two pages visible the test fails
    // and the later index is returned.
    static int shownPage(TutorialScene* tutorial) {
        int shown = -1;
        for (size_t i = 0; i < tutorial->m_vPages.size(); ++i) {
            if (!tutorial->m_vPages[i]->isVisible()) continue;
            EXPECT_EQ(shown, -1) << "two pages showing";
            shown = static_cast<int>(i);
        }
        return shown;
    }
};

TEST_F(TutorialTest, ThreeTouchesAfterTheGuardLeaveForTheGame) {
    pages({1, 2, 3});
    TutorialScene* tutorial = open(1);
    ASSERT_TRUE(tutorial);
    ASSERT_EQ(tutorial->m_vPages.size(), 3u);
    EXPECT_EQ(shownPage(tutorial), 0);

    stage.frames(12);  // 0.2 s: a touch left over from the menu turns nothing
    st::tap({240, 160});
    EXPECT_EQ(shownPage(tutorial), 0);
    // With the frame run by show, 21 frames have now passed, about 0.35 s, and the guard is over.
    // The ignored tap didn't count towards the three.
    stage.frames(8);
    st::tap({240, 160});
    EXPECT_EQ(shownPage(tutorial), 1);
    st::tap({240, 160});
    EXPECT_EQ(shownPage(tutorial), 2);
    EXPECT_EQ(tutorial->m_iPage, 2);
    // Reaching the last page must not leave by itself: a frame later the same scene is still
    // there.
    stage.frames(1);
    EXPECT_EQ(st::onStage<TutorialScene>(), tutorial);
    st::tap({240, 160});
    stage.frames(1);
    EXPECT_TRUE(st::onStage<LoadingScene>());
}

TEST_F(TutorialTest, OpenedFromTheOptionsItGoesBackThere) {
    pages({1, 2, 3});
    open(0);
    // Waits out the guard first; otherwise the first of the three taps would be ignored and the
    // tutorial would stay on its last page.
    stage.frames(20);
    for (int i = 0; i < 3; ++i) st::tap({240, 160});
    stage.frames(1);
    EXPECT_TRUE(st::onStage<OptionsScene>());
}

TEST_F(TutorialTest, AMissingPictureShortensTheTutorial) {
    // Replaces the fixture's search paths until the test ends, then puts them back. Picture 2 is
    // left out.
    st::FixtureAssets only{st::FixtureAssets::Search::Only};
    for (int k : {1, 3}) only.image("TUTORIAL_GRAPHIC_3_" + std::to_string(k) + ".png", 480, 320);
    TutorialScene* tutorial = open(1);
    ASSERT_TRUE(tutorial);
    ASSERT_EQ(tutorial->m_vPages.size(), 2u);
    stage.frames(20);
    st::tap({240, 160});
    // Pages are packed without a gap: index 1 is now picture 3, and the next tap leaves, one tap
    // sooner than with three pictures.
    EXPECT_EQ(shownPage(tutorial), 1);
    st::tap({240, 160});
    stage.frames(1);
    EXPECT_TRUE(st::onStage<LoadingScene>());
}

// With an empty page list there is nothing to turn, so one tap after the guard leaves. Type 0
// leads back to the options.
TEST_F(TutorialTest, WithNoPicturesTheFirstTouchLeaves) {
    st::FixtureAssets none{st::FixtureAssets::Search::Only};
    TutorialScene* tutorial = open(0);
    ASSERT_TRUE(tutorial);
    EXPECT_TRUE(tutorial->m_vPages.empty());
    stage.frames(20);
    st::tap({240, 160});
    stage.frames(1);
    EXPECT_TRUE(st::onStage<OptionsScene>());
}

TEST_F(TutorialTest, CaptionsSitOnTheirPages) {
    pages({1, 2, 3});
    TutorialScene* tutorial = open(1);
    ASSERT_EQ(tutorial->m_vPages.size(), 3u);
    // Captions are children of their page and so show and hide with it. The indexes below follow
    // the order in which they were added.
    const auto& first = tutorial->m_vPages[0]->children();
    ASSERT_EQ(first.size(), 7u);
    auto* title = dynamic_cast<qe::BitmapLabel*>(first[0].get());
    ASSERT_TRUE(title);
    EXPECT_EQ(title->position(), qe::Point(116, 245));
    EXPECT_FLOAT_EQ(title->scale(), 0.5f);
    EXPECT_EQ(title->color(), qe::Color3B(255, 255, 255));
    // Caption 38 has its left edge at 426.
    auto* edge = dynamic_cast<qe::BitmapLabel*>(first[4].get());
    ASSERT_TRUE(edge);
    // The content size is unscaled. At half scale a centred label reaches a quarter of that width
    // to each side, so x minus the quarter is the left edge.
    EXPECT_FLOAT_EQ(edge->position().x - edge->contentSize().width * 0.25f, 426.0f);
    EXPECT_FLOAT_EQ(edge->position().y, 193.0f);

    const auto& second = tutorial->m_vPages[1]->children();
    ASSERT_EQ(second.size(), 9u);
    auto* rightEdge = dynamic_cast<qe::BitmapLabel*>(second[3].get());
    // The same sum with a plus gives the right edge, for a caption aligned to the other side.
    EXPECT_FLOAT_EQ(rightEdge->position().x + rightEdge->contentSize().width * 0.25f, 237.0f);
    auto* faint = dynamic_cast<qe::BitmapLabel*>(second[7].get());
    EXPECT_EQ(faint->color(), qe::Color3B(255, 255, 0));
    EXPECT_EQ(faint->opacity(), 50);
    EXPECT_FLOAT_EQ(faint->scale(), 0.2f);
    EXPECT_EQ(tutorial->m_vPages[2]->children().size(), 12u);
}

// --- Credits

TEST(CreditsScreen, SixTouchesLeaveAndOpeningUnlocksTheAchievement) {
    qt::HeadlessStage stage;
    st::FixtureAssets assets;
    assets.menuPictures();
    st::freshStore();
    st::RecordingService service;
    // The achievement table has to be ready before the screen opens, because opening it is what
    // unlocks the achievement.
    Achievements::inst().Initialise();
    qt::LogCapture log;
    st::show(stage, CreditsScene::scene());
    CreditsScene* credits = st::onStage<CreditsScene>();
    ASSERT_TRUE(credits);
    // The exact count also catches a second unlock, not just a missing one.
    EXPECT_EQ(service.count("unlockAchievement(797752)"), 1);
    EXPECT_TRUE(log.contains("credits_0.png"));
    EXPECT_TRUE(log.contains("credits_5.png"));
    ASSERT_EQ(credits->m_pPages.size(), 6u);
    // The number of children expected on each page, in page order; the seventh child of the first
    // page is the hint line checked below.
    const size_t lines[] = {7, 7, 4, 5, 5, 2};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(credits->m_pPages[i]->children().size(), lines[i]) << i;
    auto* grey = dynamic_cast<qe::BitmapLabel*>(credits->m_pPages[0]->children()[6].get());
    ASSERT_TRUE(grey);
    // The hint line, dimmer than the others and lifted clear of the bottom edge.
    EXPECT_EQ(grey->color(), qe::Color3B(150, 175, 215));
    EXPECT_EQ(grey->position(), qe::Point(240, 32));
    EXPECT_FLOAT_EQ(grey->scale(), 0.8f);

    // Touches turn pages from the start, during the title's drop too.
    for (int touch = 1; touch <= 5; ++touch) {
        st::tap({240, 160});
        // After touch n page n must be visible and the other five hidden, so a page left showing
        // fails as well.
        for (int i = 0; i < 6; ++i) EXPECT_EQ(credits->m_pPages[static_cast<size_t>(i)]->isVisible(), i == touch);
        stage.frames(1);
        ASSERT_EQ(st::onStage<CreditsScene>(), credits);
    }
    // The sixth touch, on the last page, has nothing left to turn and goes to the menu.
    st::tap({240, 160});
    stage.frames(1);
    EXPECT_TRUE(st::onStage<MainMenuScene>());
}

TEST(CreditsScreen, WithoutItsPictureTheLinesStillShow) {
    qt::HeadlessStage stage;
    st::FixtureAssets none{st::FixtureAssets::Search::Only};
    st::RecordingService service;
    st::show(stage, CreditsScene::scene());
    CreditsScene* credits = st::onStage<CreditsScene>();
    ASSERT_TRUE(credits);
    ASSERT_EQ(credits->m_pPages.size(), 6u);
    EXPECT_EQ(credits->m_pPages[5]->children().size(), 2u);
    // The point maps to itself, so even without a picture the page's origin is the window's corner
    // and its lines stay where they belong.
    EXPECT_EQ(credits->m_pPages[0]->convertToWorldSpace({240, 18}), qe::Point(240, 18));
    // Six taps with no frame between them: each is handled as it arrives, and the credits have no
    // waiting time at the start as the tutorial does.
    for (int i = 0; i < 6; ++i) st::tap({240, 160});
    stage.frames(1);
    EXPECT_TRUE(st::onStage<MainMenuScene>());
}

}  // namespace
