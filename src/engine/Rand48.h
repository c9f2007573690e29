#pragma once
// The game's random numbers: the 48-bit linear congruential generator of
// srand48 and lrand48 (x' = 0x5DEECE66D x + 11 mod 2^48, each draw the top
// 31 bits), as our own code, so every platform draws the very sequence the
// C library's gives (Windows has none; the browser's libc is another).
// One sequence for the process, like the C library's; only the main thread
// draws.

#include <cstdint>

namespace qe::rand48 {

// Starts the sequence from a seed as srand48 does (its low 32 bits).
void seed(long value);
// The next draw, as lrand48: 0 .. 2^31 - 1.
long next();
// The generator's 48 bits, to look ahead and put back.
std::uint64_t state();
void setState(std::uint64_t bits);

}  // namespace qe::rand48
