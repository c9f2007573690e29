/*
 * Seeds and draws from one shared generator, remembering the seed in use so that the same sequence
 * can be started again.
 */
#include "game/GameRandom.h"

#include <ctime>

#include "engine/Rand48.h"

namespace qov {

namespace game {
namespace {
bool s_bHaveOverride = false;
long s_lOverride = 0;
long s_lLastSeed = 0;
}  // namespace

void seedRandom() {
    s_lLastSeed = s_bHaveOverride ? s_lOverride : static_cast<long>(std::time(nullptr));
    qe::rand48::seed(s_lLastSeed);
}

long lastSeed() { return s_lLastSeed; }

void reseedRandom() { qe::rand48::seed(s_lLastSeed); }

void setSeedOverride(long seed) {
    s_bHaveOverride = true;
    s_lOverride = seed;
}

void clearSeedOverride() { s_bHaveOverride = false; }

bool hasSeedOverride() { return s_bHaveOverride; }

long seedOverride() { return s_bHaveOverride ? s_lOverride : 0; }

// A draw of 1073741824 gives 0.5; the largest, 2147483647, stays just under 1.
double rand01() { return static_cast<double>(qe::rand48::next()) * (1.0 / 2147483648.0); }

}  // namespace game

}  // namespace qov
