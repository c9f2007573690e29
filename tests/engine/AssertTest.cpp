// The programmer-error check in its checking form (the tests themselves
// build without it, as the release does).

#include <gtest/gtest.h>

#ifndef QE_CHECKS
#define QE_CHECKS 1
#endif
#include "engine/Assert.h"

namespace {

TEST(AssertDeathTest, StopsWithThePlaceAndTheMessageOnlyWhenTheConditionFails) {
    static_assert(QE_ASSERTS_ON == 1);
    int evaluated = 0;
    QE_ASSERT(++evaluated == 1, "never shown");
    EXPECT_EQ(evaluated, 1);
    EXPECT_DEATH(QE_ASSERT(evaluated == 2, "unknown achievement id"),
                 "AssertTest.cpp:[0-9]+: assertion failed: evaluated == 2 \\(unknown achievement id\\)");
}

}  // namespace
