// The window's fingers reach the layers as a phone's do: fingers that change
// together between two frames (a browser's touch event carries several)
// come as one set, ids stay with their fingers while they move, a lifted
// finger leaves the others down, and a finger that changes twice keeps both
// steps in order.

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Scene.h"
#include "platform/Runner.h"
#include "support/HeadlessStage.h"
#include "support/TestSupport.h"
#include "support/TouchSetRecorder.h"

namespace {

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, Uint32 time) {
    SDL_Event event;
    SDL_zero(event);
    event.type = type;
    event.tfinger.timestamp = time;
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = id;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

SDL_Event gesture(Uint32 time) {
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_MULTIGESTURE;
    event.mgesture.timestamp = time;
    event.mgesture.numFingers = 2;
    return event;
}

class TouchSetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runner.open());
        qt::startDirectorOn(runner.renderer());
        qe::Scene* scene = qe::Scene::create();
        recorder = qt::TouchSetRecorder::create();
        scene->addChild(recorder);
        qe::Director::inst()->runWithScene(scene);
        qe::Director::inst()->mainLoop(1.0f / 60.0f);  // the layer enters the stage
    }
    void TearDown() override { qt::stopDirectorAndTextures(); }

    qe::Runner runner{[] {
        qe::RunnerOptions options;
        options.headless = true;
        return options;
    }()};
    qt::TouchSetRecorder* recorder = nullptr;
};

TEST_F(TouchSetsTest, FingersOfOneFrameComeAsOneSetWithStableIds) {
    struct Step {
        std::vector<SDL_Event> events;
        std::vector<std::string> sets;
    } steps[] = {
        // Two fingers down at once (browser ids 7 and 3, any numbers).
        {{finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f, 100), finger(SDL_FINGERDOWN, 3, 0.75f, 0.5f, 100)}, {"began 1 2"}},
        // Both move: one set, each keeps its id; SDL's gesture between them
        // does not split it.
        {{finger(SDL_FINGERMOTION, 7, 0.3f, 0.5f, 116), gesture(117), finger(SDL_FINGERMOTION, 3, 0.7f, 0.5f, 118)},
         {"moved 1 2"}},
        // The first lifts, the second stays down and moves on alone.
        {{finger(SDL_FINGERUP, 7, 0.3f, 0.5f, 132)}, {"ended 1"}},
        {{finger(SDL_FINGERMOTION, 3, 0.6f, 0.5f, 148)}, {"moved 2"}},
        // A new finger takes the free id 1; a finger moving twice within one
        // poll keeps both steps, in order.
        {{finger(SDL_FINGERDOWN, 9, 0.1f, 0.1f, 164), finger(SDL_FINGERMOTION, 3, 0.55f, 0.5f, 164),
          finger(SDL_FINGERMOTION, 3, 0.5f, 0.5f, 164)},
         {"began 1", "moved 2", "moved 2"}},
        // Both lift before the next frame.
        {{finger(SDL_FINGERUP, 9, 0.1f, 0.1f, 180), finger(SDL_FINGERUP, 3, 0.5f, 0.5f, 190)}, {"ended 1 2"}},
        // A finger never seen going down, or lifted twice, changes nothing.
        {{finger(SDL_FINGERMOTION, 42, 0.5f, 0.5f, 196), finger(SDL_FINGERUP, 3, 0.5f, 0.5f, 196)}, {}},
    };
    for (const Step& step : steps) {
        // As one poll of the frame loop: the events, then the set handed on.
        recorder->sets.clear();
        for (const SDL_Event& event : step.events) runner.handleEvent(event);
        runner.flushTouches();
        EXPECT_EQ(recorder->sets, step.sets) << "at " << step.events.front().common.timestamp << " ms";
    }
}

TEST_F(TouchSetsTest, ASetIsHandedOnBeforeAnyOtherEventAndLogsAtDebugLevel) {
    qt::LogCapture log;
    runner.handleEvent(finger(SDL_FINGERDOWN, 1, 0.25f, 0.25f, 10));
    runner.handleEvent(finger(SDL_FINGERDOWN, 2, 0.75f, 0.75f, 12));
    EXPECT_TRUE(recorder->sets.empty()) << "a set waits for the rest of its frame";
    // SDL's mouse made from the first finger does not split the set.
    SDL_Event touchMouse;
    SDL_zero(touchMouse);
    touchMouse.type = SDL_MOUSEBUTTONDOWN;
    touchMouse.button.which = SDL_TOUCH_MOUSEID;
    touchMouse.button.button = SDL_BUTTON_LEFT;
    runner.handleEvent(touchMouse);
    EXPECT_TRUE(recorder->sets.empty());
    // Any other event comes after the set.
    SDL_Event key;
    SDL_zero(key);
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_x;
    runner.handleEvent(key);
    ASSERT_EQ(recorder->sets, std::vector<std::string>{"began 1 2"});
    // At the points of the 480 x 320 view, origin bottom left.
    ASSERT_EQ(recorder->lastPoints.size(), 2u);
    EXPECT_NEAR(recorder->lastPoints[0].x, 120.0f, 0.5f);
    EXPECT_NEAR(recorder->lastPoints[0].y, 240.0f, 0.5f);
    EXPECT_NEAR(recorder->lastPoints[1].x, 360.0f, 0.5f);
    EXPECT_NEAR(recorder->lastPoints[1].y, 80.0f, 0.5f);
    EXPECT_TRUE(log.contains("Touches began: 2 (ids 1 2)"));
    // The bot's touches come after the window's too.
    runner.handleEvent(finger(SDL_FINGERUP, 2, 0.75f, 0.75f, 20));
    runner.injectTouch(qe::TouchPhase::Began, 5, {10.0f, 10.0f});
    EXPECT_EQ(recorder->sets, (std::vector<std::string>{"began 1 2", "ended 2", "began 5"}));
}

}  // namespace
