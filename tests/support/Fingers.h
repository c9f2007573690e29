#pragma once
// Touches as the window's fingers make them: each call moves one finger and
// hands the touch to the director's dispatcher, so whoever drives it (the
// bot, a test) plays through the game's own touch handlers.

#include <map>

#include "engine/Director.h"
#include "engine/Touch.h"
#include "engine/TouchDispatcher.h"

namespace ts {

struct Fingers {
    std::map<int, qe::Touch> touches;
    int delivered = 0;

    void operator()(qe::TouchPhase phase, int id, qe::Point at) {
        qe::Touch& touch = touches[id];
        if (phase == qe::TouchPhase::Began) {
            touch.id = id;
            touch.startLocation = touch.previousLocation = touch.location = at;
        } else {
            touch.previousLocation = touch.location;
            touch.location = at;
        }
        qe::TouchSet set;
        set.add(&touch);
        qe::Director::inst()->touchDispatcher().dispatch(phase, set);
        ++delivered;
    }
};

}  // namespace ts
