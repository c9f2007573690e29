#pragma once
// The touch handling of a slider: a menu holding only the thumb. A touch is
// taken only when it lands on the thumb; the thumb then follows the finger
// along the groove and reports its value once, when the finger lifts (or on
// every move, with live dragging on).

#include "engine/Menu.h"

namespace qov {

class SliderThumb;

class SliderTouchLogic : public qe::Menu {
public:
    // The groove's half length in points: the thumb runs from -100 to +100.
    static constexpr float kHalfRange = 100.0f;

    static SliderTouchLogic* create(qe::MenuItem::Callback callback);
    bool initWithTarget(qe::MenuItem::Callback callback);

    SliderThumb* thumb() const { return m_pThumb; }

    bool touchBegan(qe::Touch* touch) override;
    void touchMoved(qe::Touch* touch) override;
    void touchEnded(qe::Touch* touch) override;

    SliderThumb* m_pThumb = nullptr;  // child
    bool m_bLiveDragging = false;
};

}  // namespace qov
