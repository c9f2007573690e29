// Keys on the screens with menus and on those without: the drawn highlight,
// how the arrows move it, and Enter touching what it shows.

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ControlsFixture.h"
#include "app/DesktopControls.h"
#include "config/GameGlobal.h"
#include "engine/AudioPlayer.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/StoredSettings.h"
#include "frontend/LanguageScene.h"
#include "frontend/MainMenuScene.h"
#include "frontend/OptionsScene.h"
#include "frontend/Slider.h"
#include "frontend/SliderThumb.h"
#include "platform/Runner.h"
#include "support/HeadlessStage.h"
#include "support/TestSupport.h"

using namespace qov;

namespace {

using app::DesktopControls;
using qe::TouchPhase;

class MenuControlsTest : public ::testing::Test {
protected:
    static qe::RunnerOptions headless() {
        qe::RunnerOptions options;
        options.headless = true;
        return options;
    }

    void SetUp() override {
        qe::StoredSettings::setDataDirectory(qt::makeTempDirectory("menukeys"));
        qe::StoredSettings::inst()->reload();
        dir = qt::makeTempDirectory("menukeys_art");
        ASSERT_TRUE(qt::writeSolidPng(dir + "/off.png", 120, 60, {60, 60, 60, 255}));
        ASSERT_TRUE(qt::writeSolidPng(dir + "/on.png", 120, 60, {200, 200, 200, 255}));
    }

    // A scene of five buttons of 60 x 30 points, two rows of two and one
    // below:
    //   a     b
    //   c     d
    //      e
    qe::Menu* gridScene() { return layoutScene({{100, 250}, {380, 250}, {100, 150}, {380, 150}, {240, 60}}); }

    // Buttons at these places, of these sizes (points; 60 x 30 when none).
    qe::Menu* layoutScene(const std::vector<qe::Point>& places, const std::vector<qe::Size>& sizes = {}) {
        std::vector<qe::MenuItem*> list;
        for (size_t i = 0; i < places.size(); ++i) {
            std::string off = dir + "/off.png", on = dir + "/on.png";
            if (i < sizes.size()) {
                const int w = static_cast<int>(sizes[i].width), h = static_cast<int>(sizes[i].height);
                off = dir + "/off_" + std::to_string(w) + "x" + std::to_string(h) + ".png";
                on = dir + "/on_" + std::to_string(w) + "x" + std::to_string(h) + ".png";
                EXPECT_TRUE(qt::writeSolidPng(off, w * 2, h * 2, {60, 60, 60, 255}));
                EXPECT_TRUE(qt::writeSolidPng(on, w * 2, h * 2, {200, 200, 200, 255}));
            }
            const int index = static_cast<int>(i);
            qe::MenuItemImage* item =
                qe::MenuItemImage::create(off, on, [this, index](qe::Node*) { activated.push_back(index); });
            item->setPosition(places[i]);
            list.push_back(item);
            items.push_back(item);
        }
        qe::Menu* menu = qe::Menu::create(list);
        menu->setPosition(0, 0);
        run(menu);
        return menu;
    }

    void run(qe::Node* content) {
        qe::Scene* scene = qe::Scene::create();
        scene->addChild(content);
        recorder = dt::TouchRecorder::create(nullptr, &frameCount);
        scene->addChild(recorder, 10);
        qe::Director::inst()->runWithScene(scene);
        frame();
    }

    void frame(float dt = 1.0f / 60.0f) {
        controls.beforeFrame(dt);
        stage.frames(1, dt);
        ++frameCount;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void key(SDL_Keycode code, bool down) { runner.handleEvent(dt::keyEvent(code, down)); }
    void press(SDL_Keycode code) {
        key(code, true);
        key(code, false);
    }
    int highlightedIndex(const qe::Menu* menu) const {
        for (size_t i = 0; i < items.size(); ++i)
            if (menu->highlightedItem() == items[i]) return static_cast<int>(i);
        return -1;
    }

    qt::HeadlessStage stage;
    qe::Runner runner{headless()};
    DesktopControls controls{runner};
    std::string dir;
    std::vector<qe::MenuItem*> items;
    std::vector<int> activated;
    dt::TouchRecorder* recorder = nullptr;
    int frameCount = 0;
};

TEST_F(MenuControlsTest, TheFirstPressShowsTheFirstItemAndArrowsKeepToRowsAndColumns) {
    qe::Menu* menu = gridScene();
    frames(2);
    EXPECT_EQ(menu->highlightedItem(), nullptr);  // nothing shows before a key
    press(SDLK_DOWN);
    EXPECT_EQ(highlightedIndex(menu), 0);
    struct Move {
        SDL_Keycode key;
        int to;
    };
    // a -> b -> d -> c -> e -> d, then nothing further right or down.
    for (const Move m : {Move{SDLK_RIGHT, 1}, Move{SDLK_DOWN, 3}, Move{SDLK_LEFT, 2}, Move{SDLK_DOWN, 4},
                         Move{SDLK_RIGHT, 3}, Move{SDLK_RIGHT, 3}, Move{SDLK_UP, 1}, Move{SDLK_UP, 1}, Move{SDLK_a, 0},
                         Move{SDLK_s, 2}, Move{SDLK_w, 0}, Move{SDLK_d, 1}}) {
        press(m.key);
        EXPECT_EQ(highlightedIndex(menu), m.to) << SDL_GetKeyName(m.key);
    }
    // Only the highlighted item shows its selected image.
    for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i]->isSelected(), i == 1) << i;
    EXPECT_TRUE(activated.empty());
}

TEST_F(MenuControlsTest, AnItemInLineBeatsANearerOneBesideTheLine) {
    // The main menu's layout: four wide buttons and a small one below,
    // between the columns and overlapping both.
    //   start       options
    //   highscores  credits
    //        dashboard
    const qe::Size wide{145, 33}, small{55, 33};
    qe::Menu* menu =
        layoutScene({{160, 170}, {320, 170}, {160, 120}, {320, 120}, {240, 70}}, {wide, wide, wide, wide, small});
    press(SDLK_DOWN);  // start
    struct Move {
        SDL_Keycode key;
        int to;
    };
    for (const Move m :
         {Move{SDLK_DOWN, 2}, Move{SDLK_RIGHT, 3}, Move{SDLK_LEFT, 2}, Move{SDLK_DOWN, 4}, Move{SDLK_UP, 2},
          Move{SDLK_UP, 0}, Move{SDLK_RIGHT, 1}, Move{SDLK_DOWN, 3}, Move{SDLK_DOWN, 4}}) {
        press(m.key);
        EXPECT_EQ(highlightedIndex(menu), m.to) << SDL_GetKeyName(m.key);
    }
}

TEST_F(MenuControlsTest, TheHighlightIsDrawnAsAGlowAroundTheItem) {
    qe::Menu* menu = gridScene();
    // Just outside item a's right edge (it is 60 points wide).
    const qe::Point beside{100 + 30 + 2.5f, 250};
    const qe::Point far{100 + 30 + 12.0f, 250};
    frame();
    const SDL_Color before = stage.pixelAt(beside);
    EXPECT_LT(before.b, 40);
    press(SDLK_DOWN);
    frame();
    const SDL_Color glow = stage.pixelAt(beside);
    EXPECT_GT(glow.b, 120);  // cyan
    EXPECT_GT(glow.g, 100);
    EXPECT_LT(glow.r, glow.b);
    EXPECT_LT(stage.pixelAt(far).b, 40);  // and only close to it
    // The item itself shows selected (the light image).
    EXPECT_GT(stage.pixelAt({100, 250}).r, 150);
    menu->setHighlightedItem(nullptr);
    stage.frames(1);  // (the controls would put it back: keys are in use)
    EXPECT_LT(stage.pixelAt(beside).b, 40);
}

TEST_F(MenuControlsTest, EnterTouchesTheHighlightedItemSoTheMenuActivatesIt) {
    qe::Menu* menu = gridScene();
    press(SDLK_RETURN);  // the first press only shows where the highlight is
    EXPECT_EQ(highlightedIndex(menu), 0);
    EXPECT_TRUE(activated.empty());
    press(SDLK_RIGHT);
    press(SDLK_RETURN);
    ASSERT_EQ(activated.size(), 1u);
    EXPECT_EQ(activated[0], 1);
    // The menu took the touch; the layer under it saw nothing.
    EXPECT_TRUE(recorder->seen.empty());
    // Still highlighted, still showing selected.
    EXPECT_EQ(highlightedIndex(menu), 1);
    EXPECT_TRUE(items[1]->isSelected());
    press(SDLK_SPACE);
    EXPECT_EQ(activated.size(), 2u);
}

TEST_F(MenuControlsTest, AHeldArrowRepeatsAfterAPause) {
    qe::Menu* menu = gridScene();
    press(SDLK_DOWN);       // a
    key(SDLK_RIGHT, true);  // b at once
    EXPECT_EQ(highlightedIndex(menu), 1);
    key(SDLK_RIGHT, false);
    key(SDLK_DOWN, true);  // d
    frames(static_cast<int>(DesktopControls::kRepeatDelay * 60) - 2);
    EXPECT_EQ(highlightedIndex(menu), 3);
    frames(4);
    EXPECT_EQ(highlightedIndex(menu), 4);  // repeated: e
    key(SDLK_DOWN, false);
}

TEST_F(MenuControlsTest, ThePointerTakesOverFromTheHighlight) {
    qe::Menu* menu = gridScene();
    press(SDLK_DOWN);
    press(SDLK_RIGHT);
    ASSERT_EQ(highlightedIndex(menu), 1);
    // A real mouse button: the highlight goes and does not come back by itself.
    SDL_Event down;
    SDL_zero(down);
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 5;
    down.button.y = 5;
    runner.handleEvent(down);
    EXPECT_EQ(menu->highlightedItem(), nullptr);
    EXPECT_FALSE(items[1]->isSelected());
    frames(2);
    EXPECT_EQ(menu->highlightedItem(), nullptr);

    // A touch that begins on another item than the highlighted one takes
    // over too (the menu's own rule).
    press(SDLK_DOWN);
    ASSERT_EQ(highlightedIndex(menu), 0);
    runner.injectTouch(TouchPhase::Began, 5, {380, 150});
    EXPECT_EQ(menu->highlightedItem(), nullptr);
    EXPECT_FALSE(items[0]->isSelected());
    runner.injectTouch(TouchPhase::Ended, 5, {380, 150});
    ASSERT_EQ(activated.size(), 1u);
    EXPECT_EQ(activated[0], 3);
}

TEST_F(MenuControlsTest, WithoutAMenuEnterTapsTheMiddleOfTheScreen) {
    run(qe::Node::create());
    for (SDL_Keycode code : {SDLK_RETURN, SDLK_SPACE}) {
        recorder->seen.clear();
        press(code);
        ASSERT_EQ(recorder->seen.size(), 2u) << SDL_GetKeyName(code);
        EXPECT_EQ(recorder->seen[0].phase, TouchPhase::Began);
        EXPECT_EQ(recorder->seen[1].phase, TouchPhase::Ended);
        EXPECT_FLOAT_EQ(recorder->seen[0].location.x, 240.0f);
        EXPECT_FLOAT_EQ(recorder->seen[0].location.y, 160.0f);
    }
    // Arrows have nothing to move.
    press(SDLK_DOWN);
    EXPECT_EQ(recorder->seen.size(), 2u);
}

TEST_F(MenuControlsTest, AHiddenMenuIsPassedOver) {
    qe::Menu* menu = gridScene();
    qe::Menu* hidden = qe::Menu::create({qe::MenuItemImage::create(dir + "/off.png", dir + "/on.png")});
    hidden->setPosition(0, 0);
    hidden->items()[0]->setPosition(240, 250);  // between a and b
    hidden->setVisible(false);
    menu->parent()->addChild(hidden);
    items[1]->setVisible(false);  // b
    frame();
    press(SDLK_DOWN);
    press(SDLK_RIGHT);
    EXPECT_EQ(highlightedIndex(menu), 3);  // d: b and the hidden menu's item are out of reach
    EXPECT_EQ(hidden->highlightedItem(), nullptr);
}

TEST_F(MenuControlsTest, ItemsStillOffTheScreenAreOutOfReach) {
    qe::Menu* menu = gridScene();
    items[0]->setPosition(-200, 250);  // a, still to slide in
    press(SDLK_DOWN);
    EXPECT_EQ(highlightedIndex(menu), 1);  // the first one on screen: b
    press(SDLK_UP);
    press(SDLK_LEFT);
    EXPECT_EQ(highlightedIndex(menu), 2);  // c, the nearest to the left that can be seen
    press(SDLK_UP);
    EXPECT_EQ(highlightedIndex(menu), 1);
    items[0]->setPosition(100, 250);  // arrived
    press(SDLK_LEFT);
    EXPECT_EQ(highlightedIndex(menu), 0);
}

// --- The game's own screens, with the shipped art

class ScreenControlsTest : public dt::ControlsFixture {};

TEST_F(ScreenControlsTest, OnTheOptionsScreenLeftAndRightDragASliderThumb) {
    GameGlobal::inst().BGMVolume.m_fValue = 0.5f;
    qe::Director::inst()->runWithScene(OptionsScene::scene());
    frames(90);  // the sliders and buttons have come in
    press(SDLK_DOWN);
    auto* options = dynamic_cast<OptionsScene*>(qe::Director::inst()->runningScene()->children().front().get());
    ASSERT_NE(options, nullptr);
    SliderThumb* thumb = options->m_pMusicSlider->thumb();
    ASSERT_TRUE(thumb->isSelected());  // the music slider's thumb comes first
    press(SDLK_RIGHT);
    press(SDLK_RIGHT);
    const float expected = 0.5f + 2 * DesktopControls::kSliderStep / 200.0f;
    EXPECT_NEAR(thumb->value(), expected, 1e-4f);
    EXPECT_NEAR(GameGlobal::inst().BGMVolume.m_fValue, expected, 1e-4f);
    EXPECT_NEAR(qe::AudioPlayer::inst()->backgroundMusicVolume(), expected, 1e-4f);
    EXPECT_NEAR(qe::StoredSettings::inst()->getFloatForKey("BGMVol", -1.0f), expected, 1e-4f);
    EXPECT_TRUE(thumb->isSelected());  // still highlighted after its release

    // Held, it runs to the end of the groove and stops there.
    key(SDLK_LEFT, true);
    frames(120);
    key(SDLK_LEFT, false);
    EXPECT_FLOAT_EQ(thumb->value(), 0.0f);

    // Down reaches the effects slider, then the buttons.
    press(SDLK_DOWN);
    EXPECT_TRUE(options->m_pEffectsSlider->thumb()->isSelected());
    EXPECT_FALSE(thumb->isSelected());
    press(SDLK_DOWN);
    EXPECT_TRUE(options->m_pTutorialItem->isSelected() || options->m_pBackItem->isSelected());
}

TEST_F(ScreenControlsTest, FromTheLanguageFlagsToTheMainMenuByKeys) {
    qe::Scene* scene = qe::Scene::create();
    scene->addChild(LanguageScene::node());
    qe::Director::inst()->runWithScene(scene);
    frame();
    press(SDLK_RIGHT);  // English shows first
    press(SDLK_RIGHT);  // French
    press(SDLK_RETURN);
    frames(2);
    qe::Node* now = qe::Director::inst()->runningScene()->children().front().get();
    EXPECT_NE(dynamic_cast<MainMenuScene*>(now), nullptr);
    // The new screen gets a highlight by itself, as keys are in use: Start,
    // once it has slid in.
    auto* main = dynamic_cast<MainMenuScene*>(now);
    ASSERT_NE(main, nullptr);
    frame();
    EXPECT_FALSE(main->m_pStartItem->isSelected());
    frames(40);
    EXPECT_TRUE(main->m_pStartItem->isSelected());
}

}  // namespace
