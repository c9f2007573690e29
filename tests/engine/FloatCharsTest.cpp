/*
 * Runs the portable reader and writer beside std::from_chars and std::to_chars on the same input
 * and takes the standard library's answer as the expected one. The reader must agree on the value,
 * the error and where reading stopped; the writer's text must read back to the same double.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/FloatChars.h"

// Our floating-point reader (every build's, on fast_float) and the stand-in
// writer (where the standard library has none) read and write as the standard ones do.

TEST(FloatChars, ReadsAsFromCharsDoes) {
    // "12abc" must stop after two characters and "0x10" after its leading zero, while a leading
    // space or plus sign is refused. "3.4e39" fits a double but overflows a float.
    const char* cases[] = {"1.5", "-0.25", "0",  "1e3", "2.5E-3", "12abc", "  1", "+1",    "0x10",   "-0x1p3", "",
                           "-",   ".",     ".5", "5.",  "inf",    "-inf",  "nan", "1e400", "1e-400", "3.4e39", "abc"};
    for (const char* text : cases) {
        const char* end = text + std::strlen(text);
        // Both start from -7, a value no case contains, so a result that was never written cannot
        // pass for a parsed zero.
        double real = -7.0, ours = -7.0;
        const auto [realPtr, realEc] = std::from_chars(text, end, real);
        const qe::FloatChars mine = qe::portableFromChars(text, end, ours);
        EXPECT_EQ(mine.ec, realEc) << '"' << text << '"';
        if (realEc != std::errc()) continue;
        EXPECT_EQ(mine.ptr - text, realPtr - text) << '"' << text << '"';
        // NaN is not equal to itself, so it needs its own check.
        if (std::isnan(real)) {
            EXPECT_TRUE(std::isnan(ours)) << text;
        } else {
            EXPECT_EQ(ours, real) << text;
        }

        float realFloat = -7.0f, ourFloat = -7.0f;
        const auto [floatPtr, floatEc] = std::from_chars(text, end, realFloat);
        const qe::FloatChars mineFloat = qe::portableFromChars(text, end, ourFloat);
        EXPECT_EQ(mineFloat.ec == std::errc(), floatEc == std::errc()) << "float \"" << text << '"';
        if (floatEc == std::errc() && !std::isnan(realFloat)) {
            EXPECT_EQ(ourFloat, realFloat) << text;
        }
    }
}

TEST(FloatChars, WritesNumbersThatReadBackExactly) {
    for (double value : {0.0, 1.0, -2.5, 0.1, 1.0 / 3.0, 123456.789, 1e-7, 6.02214076e23, 0.35, 1e21}) {
        char buffer[64];
        const qe::FloatChars written = qe::portableToChars(buffer, buffer + sizeof buffer, value);
        ASSERT_EQ(written.ec, std::errc()) << value;
        const std::string text(static_cast<const char*>(buffer), written.ptr);
        EXPECT_EQ(std::stod(text), value) << text;
        // No longer than the shortest form the standard writes.
        char shortest[64];
        const auto [end, ec] = std::to_chars(shortest, shortest + sizeof shortest, value, std::chars_format::general);
        ASSERT_EQ(ec, std::errc());
        // Four characters over the shortest form are allowed, for a writer that spells the same
        // number a little longer.
        EXPECT_LE(text.size(), static_cast<size_t>(end - shortest) + 4) << text << " vs " << std::string(shortest, end);
    }
    char tiny[3];
    EXPECT_EQ(qe::portableToChars(tiny, tiny + sizeof tiny, 1.0 / 3.0).ec, std::errc::value_too_large);
}
