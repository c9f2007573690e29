/*
 * Checks GameText's UTF-8 functions on their own: encoding, decoding, sequence length from the
 * lead byte, and conversion of wide text. Valid codes go both ways through one table of cases, so
 * encoder and decoder must agree on the same bytes. Further tests cover values that are too large,
 * sequences of five and six bytes, and sequences cut short by the terminator.
 */
#include <gtest/gtest.h>

#include <string>

#include "text/GameText.h"

using namespace qov;

namespace {

std::string encode(unsigned codepoint) {
    char bytes[8] = {};
    const int count = GameText::utf8_encode(codepoint, bytes);
    return std::string(bytes, static_cast<std::size_t>(count));
}

}  // namespace

TEST(Utf8, EncodeAndDecodeAtEveryBoundary) {
    struct Case {
        unsigned m_uCodepoint;
        std::string m_strBytes;
    };
    // The codes sit on both sides of each change in length: 0x7F takes one byte and 0x80 two,
    // 0x7FF two and 0x800 three, 0xFFFF three and 0x10000 four. For 0xE9 the bits split into 00011
    // and 101001, giving C3 A9.
    const Case cases[] = {
        {0x41, "A"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0xE9, "\xC3\xA9"},
        {0x200, "\xC8\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xD800, "\xED\xA0\x80"},  // surrogates are encoded like any other value
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_uCodepoint);
        EXPECT_EQ(encode(c.m_uCodepoint), c.m_strBytes);
        // Starting from -1 makes a size that was not written fail the check below.
        int size = -1;
        EXPECT_EQ(GameText::utf8_decode(c.m_strBytes.c_str(), &size), c.m_uCodepoint);
        EXPECT_EQ(size, static_cast<int>(c.m_strBytes.size()));
    }
}

TEST(Utf8, BeyondUnicodeEncodesAsReplacementCharacter) {
    for (unsigned codepoint : {0x110000u, 0xFFFFFFFFu}) EXPECT_EQ(encode(codepoint), "\xEF\xBF\xBD") << codepoint;
}

TEST(Utf8, SequenceSizeFromTheLeadByte) {
    // The length comes from the lead byte alone. A continuation byte such as 0x80 counts as 1, so
    // a scan that lands inside a character still moves on.
    const std::pair<unsigned char, int> cases[] = {
        {0x00, 1}, {0x41, 1}, {0x80, 1}, {0xBF, 1}, {0xC0, 2}, {0xDF, 2}, {0xE0, 3},
        {0xEF, 3}, {0xF0, 4}, {0xF7, 4}, {0xF8, 5}, {0xFB, 5}, {0xFC, 6}, {0xFF, 6},
    };
    for (const auto& [lead, size] : cases) {
        const char bytes[2] = {static_cast<char>(lead), '\0'};
        EXPECT_EQ(GameText::utf8_chsize(bytes), size) << static_cast<int>(lead);
    }
}

TEST(Utf8, DecodeLongFormsAndNullSize) {
    // The low bits of 0x88 are 8, shifted left by the 18 bits of the three bytes after it, which
    // gives 0x200000. The encoder does not write such long forms, but the decoder reads them.
    EXPECT_EQ(GameText::utf8_decode("\xF8\x88\x80\x80\x80", nullptr), 0x200000u);
    EXPECT_EQ(GameText::utf8_decode("\xFC\x84\x80\x80\x80\x80", nullptr), 0x4000000u);
    EXPECT_EQ(GameText::utf8_decode("\xFD\xBF\xBF\xBF\xBF\xBF", nullptr), 0x7FFFFFFFu);
}

TEST(Utf8, DecodeStopsAtTheTerminatorOfACutSequence) {
    // A lead byte that promises more bytes than the text holds.
    const char cut[] = "\xE9";
    int size = -1;
    // 0xE9 promises three bytes but the terminator follows at once. The size counts the bytes
    // before the terminator, so a caller that steps by it lands on the terminator and not beyond.
    EXPECT_EQ(GameText::utf8_decode(cut, &size), 0xFFFDu);
    EXPECT_EQ(size, 1);
    const char cutLater[] = "\xF0\x90";
    EXPECT_EQ(GameText::utf8_decode(cutLater, &size), 0xFFFDu);
    EXPECT_EQ(size, 2);
}

TEST(Utf8, ConversionOfWideTexts) {
    EXPECT_EQ(GameText::to_utf8(L"Caf\u00E9 \u01AC"), "Caf\xC3\xA9 \xC6\xAC");
    EXPECT_EQ(GameText::to_utf8(L""), "");

    GameText table;
    table.AddStringCode(512);
    table.AddStringCode(L'A');
    EXPECT_STREQ(table.GetText(1), "\xC8\x80");
    EXPECT_STREQ(table.GetText(2), "A");
}
