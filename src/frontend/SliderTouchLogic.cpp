#include "frontend/SliderTouchLogic.h"

#include <algorithm>

#include "frontend/SliderThumb.h"

namespace qov {

SliderTouchLogic* SliderTouchLogic::create(qe::MenuItem::Callback callback) {
    auto* logic = new SliderTouchLogic();
    if (!logic->initWithTarget(std::move(callback))) {
        delete logic;
        return nullptr;
    }
    logic->autorelease();
    return logic;
}

bool SliderTouchLogic::initWithTarget(qe::MenuItem::Callback callback) {
    if (!qe::Menu::init()) return false;
    // At the slider's origin, not the window centre where a new menu goes.
    setPosition(0, 0);
    m_bLiveDragging = false;
    m_pThumb = SliderThumb::create(std::move(callback));
    if (m_pThumb) addChild(m_pThumb, 1);
    return true;
}

bool SliderTouchLogic::touchBegan(qe::Touch* touch) {
    // Only a touch on the thumb is taken; the menu shows it held.
    if (!qe::Menu::touchBegan(touch)) return false;
    touchMoved(touch);  // the thumb jumps to the finger
    return true;
}

void SliderTouchLogic::touchMoved(qe::Touch* touch) {
    // Not the menu's own handling: its hit test would let go of the thumb
    // as soon as the finger strays off it (past an end, or up and down),
    // and the release would then report nothing.
    if (!m_pThumb || !isTracking()) return;
    const qe::Point local = convertToNodeSpace(touch->location);
    const float x = std::clamp(local.x, -kHalfRange, kHalfRange);
    m_pThumb->setPosition(x, 0.0f);
    if (m_bLiveDragging) m_pThumb->activate();
}

void SliderTouchLogic::touchEnded(qe::Touch* touch) {
    // The menu lets go of the thumb and activates it: one report, with the
    // final position.
    qe::Menu::touchEnded(touch);
}

}  // namespace qov
