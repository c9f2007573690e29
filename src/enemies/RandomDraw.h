#pragma once
// The game's random draws, all from the 48-bit generator of lrand48 (our
// own copy, engine/Rand48.h; seeded by the game scene). The order and number of draws decide what a seeded
// game does, so every caller draws exactly where its rule says.

#include "engine/Rand48.h"

namespace qov {

// A uniform number in [0, 1): lrand48() x 2^-31.
inline double drawUniform() { return static_cast<double>(qe::rand48::next()) * 0x1p-31; }

// An integer pick in [0, n): lrand48() mod n. The draw is made even when
// n is 0 or less (so the sequence stays the same); the pick is then 0.
inline long drawPick(long n) {
    const long r = qe::rand48::next();
    return n > 0 ? r % n : 0;
}

}  // namespace qov
