// Our 48-bit generator draws the C library's srand48/lrand48 sequence, for
// any seed (negative, past 32 bits), and its state can be put back.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "engine/Rand48.h"

TEST(Rand48, DrawsTheCLibrarysSequence) {
    for (long seed : {0L, 1L, 7L, 1000L, -12345L, 1767225600L, 0x123456789abL, -1L}) {
        srand48(seed);
        qe::rand48::seed(seed);
        for (int i = 0; i < 20000; ++i) ASSERT_EQ(qe::rand48::next(), lrand48()) << "seed " << seed << ", draw " << i;
    }
}

TEST(Rand48, ItsStatePutBackRepeatsTheDraws) {
    qe::rand48::seed(99);
    qe::rand48::next();
    const std::uint64_t saved = qe::rand48::state();
    const long a = qe::rand48::next(), b = qe::rand48::next();
    qe::rand48::setState(saved);
    EXPECT_EQ(qe::rand48::next(), a);
    EXPECT_EQ(qe::rand48::next(), b);
}
