// Leaving by the keyboard: Ctrl+Q quits from anywhere and Escape quits from
// the main menu, both the way closing the window does (the game is told
// first, so it flushes what it keeps); on the other front-end screens
// Escape goes back where the screen has a back; in a game it pauses.

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/ControlsFixture.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "frontend/CreditsScene.h"
#include "frontend/LanguageScene.h"
#include "frontend/MainMenuScene.h"
#include "frontend/OptionsScene.h"
#include "frontend/TutorialScene.h"
#include "results/GameOverScene.h"
#include "results/HighscoresScene.h"

using namespace qov;

namespace {

class QuitAndBackKeysTest : public dt::ControlsFixture {
protected:
    void SetUp() override {
        dt::ControlsFixture::SetUp();
        runner.onQuit = [this] { ++quits; };
    }

    void show(qe::Node* scene) {
        if (!stage) stage = std::make_unique<qt::HeadlessStage>();
        qe::Director* director = qe::Director::inst();
        if (director->runningScene())
            director->replaceScene(scene);
        else
            director->runWithScene(scene);
        frames(2);
    }
    qe::Node* screen() const { return qe::Director::inst()->runningScene()->children().front().get(); }
    template <typename Screen>
    bool showing() const {
        return dynamic_cast<Screen*>(screen()) != nullptr;
    }

    void ctrlQ() {
        SDL_Event down = dt::keyEvent(SDLK_q, true);
        down.key.keysym.mod = KMOD_LCTRL;
        runner.handleEvent(down);
        SDL_Event up = dt::keyEvent(SDLK_q, false);
        up.key.keysym.mod = KMOD_LCTRL;
        runner.handleEvent(up);
    }

    // The loop sees the stop before it runs a frame, as after a window close.
    bool loopStops() {
        int ran = 0;
        runner.beforeFrame = [&](float) {
            ++ran;
            runner.requestStop();  // one frame at most, should it go on
        };
        runner.run([] { return true; });
        runner.beforeFrame = nullptr;
        return ran == 0;
    }

    int quits = 0;
};

TEST_F(QuitAndBackKeysTest, EscapeOnTheMainMenuQuitsAsClosingTheWindowDoes) {
    show(MainMenuScene::scene());
    press(SDLK_ESCAPE);
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(loopStops());
}

TEST_F(QuitAndBackKeysTest, CtrlQQuitsFromAnyScreenAndPlainQDoesNot) {
    const std::function<void()> screens[] = {
        [this] { show(MainMenuScene::scene()); },
        [this] { show(OptionsScene::scene()); },
        [this] { startGame(); },
    };
    for (const auto& open : screens) {
        quits = 0;
        open();
        press(SDLK_q);
        EXPECT_EQ(quits, 0);
        ctrlQ();
        EXPECT_EQ(quits, 1);
    }
    EXPECT_TRUE(loopStops());
}

TEST_F(QuitAndBackKeysTest, EscapeGoesBackWhereAScreenHasABack) {
    struct Case {
        const char* name;
        std::function<qe::Node*()> make;
        bool toOptions;  // else to the main menu
    };
    auto tutorial = [](int type) {
        qe::Node* scene = TutorialScene::scene();
        TutorialScene::SetTutorialType(type);
        return scene;
    };
    const Case cases[] = {
        {"options", [] { return OptionsScene::scene(); }, false},
        {"credits", [] { return CreditsScene::scene(); }, false},
        {"high scores", [] { return HighscoresScene::scene(0); }, false},
        {"game over", [] { return GameOverScene::scene(0, 0, 0); }, false},
        {"tutorial from the options", [&] { return tutorial(0); }, true},
        {"tutorial before a first game", [&] { return tutorial(1); }, false},
    };
    for (const Case& c : cases) {
        show(c.make());
        press(SDLK_ESCAPE);
        frames(2);
        if (c.toOptions)
            EXPECT_TRUE(showing<OptionsScene>()) << c.name;
        else
            EXPECT_TRUE(showing<MainMenuScene>()) << c.name;
    }
    EXPECT_EQ(quits, 0);

    // The language screen is the first choice: nothing to go back to.
    qe::Scene* scene = qe::Scene::create();
    scene->addChild(LanguageScene::node());
    show(scene);
    press(SDLK_ESCAPE);
    frames(2);
    EXPECT_TRUE(showing<LanguageScene>());
    EXPECT_EQ(quits, 0);
}

TEST_F(QuitAndBackKeysTest, InAGameEscapeStillPauses) {
    startGame();
    press(SDLK_ESCAPE);
    EXPECT_TRUE(game->getInPause());
    press(SDLK_ESCAPE);
    EXPECT_FALSE(game->getInPause());
    EXPECT_EQ(quits, 0);
}

}  // namespace
