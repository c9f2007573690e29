/*
 * The flag, kept apart from the static instance, decides whether inst() reseeds the random
 * generator, so setMade(false) makes the next call reseed.
 */
#include "game/RandomColour.h"

#include "game/GameRandom.h"

namespace qov {

namespace {
bool s_bMade = false;
}

RandomColour::RandomColour() = default;

RandomColour& RandomColour::inst() {
    static RandomColour s_instance;
    if (!s_bMade) {
        game::reseedRandom();
        s_bMade = true;
    }
    return s_instance;
}

void RandomColour::setMade(bool made) { s_bMade = made; }

bool RandomColour::exists() { return s_bMade; }

}  // namespace qov
