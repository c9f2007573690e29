#pragma once

namespace qov {

// The game's random numbers: the 48-bit generator of srand48 and lrand48
// (our own copy, engine/Rand48.h), seeded with the current time in seconds
// when a game starts. A process-wide
// override replaces the time, so a run with a given seed repeats exactly.

namespace game {

// Seeds the generator with the override when one is set, else with time(nullptr).
void seedRandom();
// The seed the last seedRandom used (a replay stores it).
long lastSeed();
// Starts the sequence again from that seed: a reseed within a game reads
// neither the clock nor a seed set meanwhile for the next game, so the
// game's seed alone decides it.
void reseedRandom();

void setSeedOverride(long seed);
void clearSeedOverride();
bool hasSeedOverride();
long seedOverride();  // the override's seed (0 without one)

// A uniform number in [0, 1): a draw x 2^-31 (a double, so the top
// draws do not round up to 1).
double rand01();

}  // namespace game

}  // namespace qov
