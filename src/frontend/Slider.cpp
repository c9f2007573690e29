/*
 * Joins a groove picture and a touch-logic child into one slider layer. The release callback is
 * handed to the touch logic, which also owns the way to the thumb, so reading and setting the
 * value pass through it.
 */
#include "frontend/Slider.h"

#include "engine/Sprite.h"
#include "frontend/SliderThumb.h"
#include "frontend/SliderTouchLogic.h"

namespace qov {

Slider* Slider::create(qe::MenuItem::Callback callback) {
    auto* slider = new Slider();
    // Not yet autoreleased at this point, so a failed slider is deleted directly.
    if (!slider->initWithTarget(std::move(callback))) {
        delete slider;
        return nullptr;
    }
    slider->autorelease();
    return slider;
}

bool Slider::init() { return initWithTarget({}); }

bool Slider::initWithTarget(qe::MenuItem::Callback callback) {
    if (!qe::Layer::init()) return false;
    if (qe::Sprite* groove = qe::Sprite::create("slidergroove.png")) addChild(groove);
    m_pTouchLogic = SliderTouchLogic::create(std::move(callback));
    // The groove may be missing, but the touch logic may not: the accessors below use it without a
    // check.
    if (!m_pTouchLogic) return false;
    addChild(m_pTouchLogic);
    return true;
}

SliderThumb* Slider::thumb() const { return m_pTouchLogic->thumb(); }

float Slider::value() const { return thumb() ? thumb()->value() : 0.0f; }

void Slider::setValue(float value) {
    // Without a thumb the value is dropped, and value() reads 0.
    if (thumb()) thumb()->setValue(value);
}

bool Slider::liveDragging() const { return m_pTouchLogic->m_bLiveDragging; }

void Slider::setLiveDragging(bool live) { m_pTouchLogic->m_bLiveDragging = live; }

}  // namespace qov
