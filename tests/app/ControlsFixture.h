#pragma once
// A game (or any scene) on the headless stage with the desktop controls
// fed as the frame loop feeds them: SDL events through a runner (never
// opened: no window), then the controls' frame step, then the director's
// frame. A recording layer beside the scene's own layers writes down every
// touch set the standard handlers receive.

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/DesktopControls.h"
#include "engine/Layer.h"
#include "game/GameFixture.h"
#include "platform/Runner.h"

namespace dt {

using namespace qov;

struct SeenTouch {
    qe::TouchPhase phase;
    int id;
    qe::Point location;
    float playTime;  // the game's, when the touch arrived (0 without a game)
    int frame;
};

class TouchRecorder : public qe::Layer {
public:
    static TouchRecorder* create(const GameScene* game, const int* frame) {
        auto* layer = new TouchRecorder();
        layer->init();
        layer->m_pGame = game;
        layer->m_pFrame = frame;
        layer->setTouchEnabled(true);
        layer->autorelease();
        return layer;
    }
    void touchesBegan(const qe::TouchSet& set) override { add(qe::TouchPhase::Began, set); }
    void touchesMoved(const qe::TouchSet& set) override { add(qe::TouchPhase::Moved, set); }
    void touchesEnded(const qe::TouchSet& set) override { add(qe::TouchPhase::Ended, set); }
    void touchesCancelled(const qe::TouchSet& set) override { add(qe::TouchPhase::Cancelled, set); }

    std::vector<SeenTouch> seen;

    std::vector<SeenTouch> ofPhase(qe::TouchPhase phase) const {
        std::vector<SeenTouch> out;
        for (const SeenTouch& t : seen)
            if (t.phase == phase) out.push_back(t);
        return out;
    }

private:
    void add(qe::TouchPhase phase, const qe::TouchSet& set) {
        for (const qe::Touch* touch : set)
            seen.push_back({phase, touch->id, touch->location, m_pGame ? m_pGame->view().playTime : 0.0f, *m_pFrame});
    }
    const GameScene* m_pGame = nullptr;
    const int* m_pFrame = nullptr;
};

inline SDL_Event keyEvent(SDL_Keycode code, bool down) {
    SDL_Event event;
    SDL_zero(event);
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = code;
    return event;
}

class ControlsFixture : public gt::GameFixture {
protected:
    static qe::RunnerOptions headless() {
        qe::RunnerOptions options;
        options.headless = true;
        return options;
    }

    // A game with the recorder beside it; the ball is docked.
    GameScene* startGame() {
        newGame();
        GameScene::setLastTouchTime(-100.0f);  // no earlier touch counts
        recorder = TouchRecorder::create(game, &frameCount);
        game->parent()->addChild(recorder, 500);
        frame();  // the recorder enters the stage
        return game;
    }

    // One pass of the frame loop.
    void frame(float dt = kDt) {
        controls.beforeFrame(dt);
        stage->frames(1, dt);
        ++frameCount;
    }
    void frames(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i) frame(dt);
    }

    void key(SDL_Keycode code, bool down) { runner.handleEvent(keyEvent(code, down)); }
    void press(SDL_Keycode code) {
        key(code, true);
        key(code, false);
    }

    // The Blaster's sprite in window points.
    qe::Point shipPoint() const {
        const qe::Sprite* sprite = game->playfield().blaster()->m_pSprite;
        return sprite->parent()->convertToWorldSpace(sprite->position());
    }
    bool ballDocked() const { return game->playfield().blaster()->m_pBallJoint != nullptr; }
    bool dragging() const { return game->playfield().blaster()->m_pDragJoint != nullptr; }

    qe::Runner runner{headless()};
    app::DesktopControls controls{runner};
    TouchRecorder* recorder = nullptr;
    int frameCount = 0;
};

}  // namespace dt
