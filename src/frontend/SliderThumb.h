#pragma once
// The part of a slider that is dragged. Its x position relative to the
// slider's origin is the value: x = -100 is 0.0, x = +100 is 1.0; y stays 0.

#include "engine/Menu.h"

namespace qov {

class SliderThumb : public qe::MenuItemImage {
public:
    // nullptr when the thumb image is missing.
    static SliderThumb* create(Callback callback);
    // `callback` is the target and its selector bound together: it fires
    // with the thumb as sender when the thumb is activated.
    bool initWithTarget(Callback callback);

    float value() const;
    // Not clamped, either way.
    void setValue(float value);
};

}  // namespace qov
