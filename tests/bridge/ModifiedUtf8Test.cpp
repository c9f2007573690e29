/*
 * Each row feeds one C string to the validity check and to the converter, then checks the
 * converted text again. Valid input, including an encoded NUL and surrogates already encoded as
 * three bytes each, must come back unchanged.
 */
#include <gtest/gtest.h>

#include "bridge/ModifiedUtf8.h"

namespace {

// When valid is true, input and output are the same bytes; otherwise output is the repaired text.
// Each bad byte gets its own EF BF BD, so "ab" followed by the cut-off E2 80 ends in two of them.
struct Case {
    const char* label;
    const char* input;
    bool valid;
    const char* output;
};

// U+1F3AE (a game controller) is F0 9F 8E AE in UTF-8, and the surrogates
// D83C DFAE in modified UTF-8.
const Case kCases[] = {
    {"Ascii", "T1_Layer0.ogg", true, "T1_Layer0.ogg"},
    {"Empty", "", true, ""},
    {"TwoAndThreeByte",
     "gr\xC3\xB6\xC3\x9F"
     "e \xE2\x80\x94 \xED\x95\x9C",
     true,
     "gr\xC3\xB6\xC3\x9F"
     "e \xE2\x80\x94 \xED\x95\x9C"},
    {"EncodedNul",
     "a\xC0\x80"
     "b",
     true,
     "a\xC0\x80"
     "b"},
    {"EncodedSurrogatesStay", "\xED\xA0\xBC\xED\xBE\xAE", true, "\xED\xA0\xBC\xED\xBE\xAE"},
    {"FourByteBecomesSurrogatePair", "x\xF0\x9F\x8E\xAEy", false, "x\xED\xA0\xBC\xED\xBE\xAEy"},
    {"StrayContinuation",
     "a\x80"
     "b",
     false,
     "a\xEF\xBF\xBD"
     "b"},
    {"Latin1Byte", "caf\xE9", false, "caf\xEF\xBF\xBD"},
    {"TruncatedAtEnd", "ab\xE2\x80", false, "ab\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"OverlongSlash", "\xC0\xAF", false, "\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"BeyondUnicode", "\xF4\x90\x80\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.label; }

class ModifiedUtf8 : public ::testing::TestWithParam<Case> {};

TEST_P(ModifiedUtf8, IsCheckedAndConverted) {
    const Case& c = GetParam();
    EXPECT_EQ(qov::isModifiedUtf8(c.input), c.valid);
    EXPECT_EQ(qov::toModifiedUtf8(c.input), c.output);
    // Whatever goes in, the converter's result must pass the check itself.
    EXPECT_TRUE(qov::isModifiedUtf8(qov::toModifiedUtf8(c.input).c_str()));
}

INSTANTIATE_TEST_SUITE_P(Texts, ModifiedUtf8, ::testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.label); });

}  // namespace
