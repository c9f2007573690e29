// Keys in a game, through the runner's event handling and the game's own
// touch handlers: the drag finger, the launch taps, pause.

#include <cmath>

#include "app/ControlsFixture.h"
#include "engine/BitmapLabel.h"
#include "engine/Menu.h"

using namespace qov;

namespace {

using app::DesktopControls;
using qe::TouchPhase;

class GameControlsTest : public dt::ControlsFixture {};

TEST_F(GameControlsTest, AHeldDirectionDragsTheBlasterFromWhereItIsAtASteadySpeed) {
    struct Case {
        SDL_Keycode key;
        float sign;
    };
    for (const Case c : {Case{SDLK_RIGHT, 1.0f}, Case{SDLK_d, 1.0f}, Case{SDLK_LEFT, -1.0f}, Case{SDLK_a, -1.0f}}) {
        SCOPED_TRACE(SDL_GetKeyName(c.key));
        startGame();
        const qe::Point start = shipPoint();
        key(c.key, true);
        frame();
        // The touch begins on the ship, so the game's grab test passes.
        const auto began = recorder->ofPhase(TouchPhase::Began);
        ASSERT_EQ(began.size(), 1u);
        EXPECT_EQ(began[0].id, DesktopControls::kDragFinger);
        EXPECT_NEAR(began[0].location.x, start.x, 0.01f);
        EXPECT_NEAR(began[0].location.y, start.y, 0.01f);
        EXPECT_TRUE(dragging());

        frames(40);
        const auto moved = recorder->ofPhase(TouchPhase::Moved);
        ASSERT_EQ(moved.size(), 40u);
        float x = began[0].location.x;
        for (const dt::SeenTouch& m : moved) {
            // Never more than the steady step; never back.
            const float step = (m.location.x - x) * c.sign;
            EXPECT_GT(step, 0.0f);
            EXPECT_LE(step, DesktopControls::kDragSpeed * kDt + 0.01f);
            EXPECT_FLOAT_EQ(m.location.y, start.y);
            x = m.location.x;
        }
        // The ship came along, not far behind the finger.
        const float travelled = (shipPoint().x - start.x) * c.sign;
        EXPECT_GT(travelled, 0.6f * DesktopControls::kDragSpeed * 40 * kDt);
        EXPECT_LT(std::fabs(shipPoint().x - x), DesktopControls::kMaxLead + 0.01f);

        // Held longer than a double tap lasts: letting go lifts the finger.
        key(c.key, false);
        frame();
        const auto ended = recorder->ofPhase(TouchPhase::Ended);
        ASSERT_EQ(ended.size(), 1u);
        EXPECT_EQ(ended[0].id, DesktopControls::kDragFinger);
        EXPECT_FALSE(dragging());
        EXPECT_TRUE(ballDocked());
        EXPECT_FALSE(controls.fingerDown());
    }
}

TEST_F(GameControlsTest, TheFingerStopsAtTheEdgeAndTurnsAtOnce) {
    startGame();
    key(SDLK_LEFT, true);
    frames(150);  // far longer than the way to the wall
    const float wallX = shipPoint().x;
    EXPECT_GE(controls.fingerLocation().x, 0.0f);
    EXPECT_LE(wallX - controls.fingerLocation().x, DesktopControls::kMaxLead + 0.01f);
    key(SDLK_LEFT, false);
    key(SDLK_RIGHT, true);
    frames(20);
    EXPECT_GT(shipPoint().x, wallX + 10.0f);
    key(SDLK_RIGHT, false);
}

TEST_F(GameControlsTest, QuickPressesCarryOnOneDragAndNeverLaunch) {
    startGame();
    // Three short nudges, a few frames apart: each new press within 0.6 s
    // of the drag's start would be the second tap of a double tap.
    for (int i = 0; i < 3; ++i) {
        key(SDLK_RIGHT, true);
        frames(4);
        key(SDLK_RIGHT, false);
        frames(5);
    }
    EXPECT_EQ(recorder->ofPhase(TouchPhase::Began).size(), 1u);
    EXPECT_TRUE(ballDocked());
    EXPECT_TRUE(dragging());  // resting where it was let go

    // Once a new press could no longer launch, the finger lifts by itself.
    frames(40);
    EXPECT_EQ(recorder->ofPhase(TouchPhase::Ended).size(), 1u);
    EXPECT_FALSE(dragging());
    EXPECT_TRUE(ballDocked());
}

TEST_F(GameControlsTest, SpaceTapsTwiceAboveTheShipOneFrameApartAndTheBallGoesStraightUp) {
    startGame();
    press(SDLK_SPACE);
    frames(2);
    const auto began = recorder->ofPhase(TouchPhase::Began);
    const auto ended = recorder->ofPhase(TouchPhase::Ended);
    ASSERT_EQ(began.size(), 2u);
    ASSERT_EQ(ended.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(began[i].id, DesktopControls::kTapFinger);
        EXPECT_EQ(ended[i].frame, began[i].frame);  // a tap: down and up at once
        EXPECT_NEAR(began[i].location.x, shipPoint().x, 0.5f);
        EXPECT_NEAR(began[i].location.y, shipPoint().y + DesktopControls::kTapHeight, 0.5f);
    }
    EXPECT_EQ(began[1].frame, began[0].frame + 1);
    const float apart = began[1].playTime - began[0].playTime;
    EXPECT_GT(apart, 0.0f);
    EXPECT_LT(apart, DesktopControls::kDoubleTapTime);

    EXPECT_FALSE(ballDocked());
    EXPECT_FALSE(game->hints().launchHint()->isVisible());
    frame();
    const b2Vec2 v = game->playfield().ball()->m_pBody->GetLinearVelocity();
    EXPECT_GT(v.y, 0.0f);
    EXPECT_LT(std::fabs(v.x), 0.05f * v.y);
}

TEST_F(GameControlsTest, SpaceDuringADragLiftsTheDragFingerFirstAndTheDragTakesUpAgain) {
    startGame();
    key(SDLK_RIGHT, true);
    frames(10);
    ASSERT_TRUE(dragging());
    press(SDLK_SPACE);
    frames(2);
    std::vector<size_t> tapsAt;
    size_t dragEnd = recorder->seen.size();
    for (size_t i = 0; i < recorder->seen.size(); ++i) {
        const dt::SeenTouch& t = recorder->seen[i];
        if (t.id == DesktopControls::kTapFinger) tapsAt.push_back(i);
        if (t.id == DesktopControls::kDragFinger && t.phase == TouchPhase::Ended && dragEnd == recorder->seen.size())
            dragEnd = i;
    }
    ASSERT_EQ(tapsAt.size(), 4u);
    EXPECT_LT(dragEnd, tapsAt[0]);  // a drag in progress would swallow the taps
    EXPECT_FALSE(ballDocked());
    frame();
    EXPECT_TRUE(dragging());  // still held
    key(SDLK_RIGHT, false);
}

TEST_F(GameControlsTest, EscapePAndEnterWorkThePause) {
    startGame();
    EXPECT_FALSE(runner.cursorVisible());  // hidden in play
    press(SDLK_ESCAPE);
    frame();
    EXPECT_TRUE(game->getInPause());
    EXPECT_TRUE(runner.cursorVisible());
    press(SDLK_p);
    frame();
    EXPECT_FALSE(game->getInPause());
    EXPECT_FALSE(runner.cursorVisible());

    // In the pause screen the arrows go to its menu, not the ship, and the
    // pause button is out of their way.
    press(SDLK_p);
    frame();
    ASSERT_TRUE(game->getInPause());
    const auto items = game->pause().menu()->items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(game->pause().menu()->highlightedItem(), items[0]);  // resume, as keys are in use
    press(SDLK_UP);
    EXPECT_EQ(game->pause().menu()->highlightedItem(), items[0]);
    press(SDLK_DOWN);
    EXPECT_EQ(game->pause().menu()->highlightedItem(), items[1]);
    press(SDLK_UP);
    key(SDLK_RIGHT, true);
    frames(5);
    EXPECT_EQ(recorder->ofPhase(TouchPhase::Began).size(), 0u);
    key(SDLK_RIGHT, false);
    // Enter touches the resume button: the menu's own logic resumes.
    press(SDLK_RETURN);
    frame();
    EXPECT_FALSE(game->getInPause());
    EXPECT_FALSE(game->pause().menu()->isVisible());
    EXPECT_FALSE(qe::Director::inst()->isPaused());
}

TEST_F(GameControlsTest, AKeyHeldThroughThePauseKeepsTheDragAndNeverLaunches) {
    startGame();
    key(SDLK_RIGHT, true);
    frames(3);
    press(SDLK_ESCAPE);
    frames(5);
    key(SDLK_RIGHT, false);
    key(SDLK_RIGHT, true);
    press(SDLK_ESCAPE);
    frames(5);
    EXPECT_FALSE(game->getInPause());
    EXPECT_EQ(recorder->ofPhase(TouchPhase::Began).size(), 1u);
    EXPECT_TRUE(ballDocked());
    EXPECT_TRUE(dragging());
    key(SDLK_RIGHT, false);
}

TEST_F(GameControlsTest, ATouchThatEndsTheDragEndsItForTheKeysToo) {
    startGame();
    key(SDLK_RIGHT, true);
    frames(5);
    ASSERT_TRUE(dragging());
    // The mouse taps while the key drags: its touch is ignored, its end
    // ends the drag (the game's rules).
    runner.injectTouch(TouchPhase::Began, 0, {100, 200});
    runner.injectTouch(TouchPhase::Ended, 0, {100, 200});
    EXPECT_FALSE(dragging());
    frames(5);
    // Still held, but no new touch: that could be a double tap.
    EXPECT_FALSE(dragging());
    EXPECT_EQ(recorder->ofPhase(TouchPhase::Began).size(), 2u);  // the key's and the mouse's
    EXPECT_TRUE(ballDocked());
    key(SDLK_RIGHT, false);
    frames(40);
    key(SDLK_RIGHT, true);
    frame();
    EXPECT_TRUE(dragging());  // pressed afresh
    key(SDLK_RIGHT, false);
}

TEST_F(GameControlsTest, AGameLeftBehindForgetsItsFinger) {
    startGame();
    key(SDLK_RIGHT, true);
    frames(3);
    ASSERT_TRUE(controls.fingerDown());
    key(SDLK_RIGHT, false);
    newGame();  // the old scene, and the drag with it, go
    frame();
    EXPECT_FALSE(controls.fingerDown());
}

}  // namespace
