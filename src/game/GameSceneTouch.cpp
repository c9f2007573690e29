// Touch input: one finger drags the Blaster along its line; a touch that
// begins less than 0.6 s of play time after the previous one launches the
// docked ball toward it. The pause button and menu are engine menus and take
// their touches before this layer.

#include <box2d/box2d.h>

#include "entities/Blaster.h"
#include "entities/PhysicsUnits.h"
#include "game/GameScene.h"

namespace qov {

namespace {
// Seconds of play time within which a second touch counts as a double tap.
constexpr float kDoubleTapTime = 0.6f;
}  // namespace

void GameScene::touchesBegan(const qe::TouchSet& touches) {
    const qe::Touch* touch = touches.any();
    if (!touch) return;
    // A second finger neither launches nor restarts the drag.
    if (m_playfield.blaster()->m_pDragJoint) return;

    b2Vec2 point = toMetres(touch->location);
    if (m_fPlayTime - s_fLastTouchTime < kDoubleTapTime) {
        m_playfield.blaster()->LaunchBall(point);
        m_hints.launched();
    }
    m_playfield.blaster()->EnableDrag(point);
    s_fLastTouchTime = m_fPlayTime;
    refreshView();
}

void GameScene::touchesMoved(const qe::TouchSet& touches) {
    const qe::Touch* touch = touches.any();
    if (!touch || !m_playfield.blaster()->m_pDragJoint) return;
    b2Vec2 point = toMetres(touch->location);
    m_playfield.blaster()->UpdateDrag(point);
    m_hints.dragged();
}

void GameScene::touchesEnded(const qe::TouchSet&) { m_playfield.blaster()->DisableDrag(); }

void GameScene::touchesCancelled(const qe::TouchSet&) { m_playfield.blaster()->DisableDrag(); }

}  // namespace qov
