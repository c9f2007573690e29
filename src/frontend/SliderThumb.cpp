/*
 * Builds the draggable thumb in two steps, create() allocating and initWithTarget() loading the
 * pictures, and converts between its x position and a value from 0 to 1, which is not stored
 * separately.
 */
#include "frontend/SliderThumb.h"

#include "engine/Sprite.h"
#include "frontend/SliderTouchLogic.h"

namespace qov {

SliderThumb* SliderThumb::create(Callback callback) {
    auto* thumb = new SliderThumb();
    if (!thumb->initWithTarget(std::move(callback))) {
        delete thumb;
        return nullptr;
    }
    thumb->autorelease();
    return thumb;
}

bool SliderThumb::initWithTarget(Callback callback) {
    qe::Sprite* normal = qe::Sprite::create("sliderthumb.png");
    if (!normal) return false;
    initWithSprites(normal, qe::Sprite::create("sliderthumbsel.png"));
    setCallback(std::move(callback));
    return true;
}

float SliderThumb::value() const {
    // At x = 50 this is (50 + 100) / 200 = 0.75; setValue(0.75) goes back to 150 - 100 = 50.
    return (position().x + SliderTouchLogic::kHalfRange) / (2.0f * SliderTouchLogic::kHalfRange);
}

void SliderThumb::setValue(float value) {
    setPosition(value * 2.0f * SliderTouchLogic::kHalfRange - SliderTouchLogic::kHalfRange, position().y);
}

}  // namespace qov
