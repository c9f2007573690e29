#include "game/RandomColour.h"

#include "game/GameRandom.h"

namespace {
bool s_bMade = false;
}

RandomColour::RandomColour() {
    game::seedRandom();
    s_bMade = true;
}

RandomColour& RandomColour::inst() {
    static RandomColour s_instance;
    return s_instance;
}

bool RandomColour::exists() { return s_bMade; }
