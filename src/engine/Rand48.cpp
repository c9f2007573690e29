#include "engine/Rand48.h"

namespace qe::rand48 {

namespace {
constexpr std::uint64_t kMultiplier = 0x5DEECE66Dull;
constexpr std::uint64_t kIncrement = 0xB;
constexpr std::uint64_t kMask = (1ull << 48) - 1;
// srand48's state for seed 0 is the state before any seeding too.
std::uint64_t s_uState = 0x330E;
}  // namespace

void seed(long value) { s_uState = ((static_cast<std::uint64_t>(value) & 0xFFFFFFFFull) << 16) | 0x330E; }

long next() {
    s_uState = (kMultiplier * s_uState + kIncrement) & kMask;
    return static_cast<long>(s_uState >> 17);
}

std::uint64_t state() { return s_uState; }

void setState(std::uint64_t bits) { s_uState = bits & kMask; }

}  // namespace qe::rand48
