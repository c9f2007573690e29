#pragma once
// A horizontal slider: a groove and a thumb that the player drags. Its
// value runs from 0.0 (thumb at the left end) to 1.0 (right end).

#include "engine/Layer.h"
#include "engine/Menu.h"

namespace qov {

class SliderThumb;
class SliderTouchLogic;

class Slider : public qe::Layer {
public:
    // `callback` (the target and its selector) receives the thumb when it is
    // released; read the value with SliderThumb::value() on the sender.
    static Slider* create(qe::MenuItem::Callback callback);
    bool initWithTarget(qe::MenuItem::Callback callback);
    bool init() override;

    float value() const;
    void setValue(float value);
    SliderThumb* thumb() const;
    bool liveDragging() const;
    void setLiveDragging(bool live);

    SliderTouchLogic* m_pTouchLogic = nullptr;  // child
};

}  // namespace qov
