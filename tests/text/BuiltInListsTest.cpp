/*
 * Checks the two text lists that GameText builds in code for the Korean and Chinese file names,
 * and the logging of its shared instance. Each list test loads a fresh table, compares chosen ids
 * with exact expected texts, then sweeps the whole table for entries outside the glyph ranges of
 * that language. The remaining tests cover loading both lists into one table, a name that matches
 * neither list, and how often the manager logs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "support/TestSupport.h"
#include "text/GameText.h"

using namespace qov;

namespace {

// The encoder's return value sets the string's length, so the buffer needs no terminator; four
// bytes hold the longest UTF-8 sequence. For example, code 512 becomes the two bytes C8 80.
std::string glyph(unsigned code) {
    char bytes[4];
    return std::string(bytes, static_cast<std::size_t>(GameText::utf8_encode(code, bytes)));
}

bool inRanges(unsigned code, const std::vector<std::pair<unsigned, unsigned>>& ranges) {
    for (const auto& [low, high] : ranges)
        if (code >= low && code <= high) return true;
    return false;
}

// Every entry is a plain text or one glyph of its language's ranges.
void expectGlyphsInRanges(const GameText& table, const std::vector<std::pair<unsigned, unsigned>>& ranges) {
    const std::vector<std::string> plain = {"NULL",    "",        "3..2..1..", "...3...",
                                            "...2...", "...1...", "6",         "7432714874"};
    // Ids start at 1, so the last valid one equals the count.
    for (int id = 1; id <= table.GetCount(); ++id) {
        const std::string text = table.GetText(id);
        if (id >= 28 && id <= 32) continue;  // credit lines
        // Plain texts leave the loop here, so the empty string never reaches the decoder.
        if (std::find(plain.begin(), plain.end(), text) != plain.end()) continue;
        int size = 0;
        const unsigned code = GameText::utf8_decode(text.c_str(), &size);
        // The decoder reads only the first character; comparing its size with the whole text
        // catches trailing bytes or a second glyph.
        EXPECT_EQ(static_cast<std::size_t>(size), text.size()) << "id " << id << " is not one glyph";
        EXPECT_TRUE(inRanges(code, ranges)) << "id " << id << " code " << code;
    }
}

}  // namespace

TEST(BuiltInLists, KoreanList) {
    GameText table;
    qt::LogCapture log;
    ASSERT_TRUE(table.readLanguageFile("GameText_ko.txt"));
    EXPECT_TRUE(log.contains("Processing GameText: GameText_ko.txt"));
    EXPECT_TRUE(log.contains("Building Korean Text List"));
    EXPECT_FALSE(log.containsSubstring("Reading GameText file"));
    // Stops the test on a wrong count, before any lookup by id.
    ASSERT_EQ(table.GetCount(), 124);

    const std::pair<int, std::string> spots[] = {
        {1, glyph(428)},    {7, glyph(624)},   {8, glyph(625)},   {11, glyph(549)},
        {33, "NULL"},       {40, ""},          {44, glyph(559)},  {47, "3..2..1.."},
        {91, "7432714874"}, {106, glyph(461)}, {107, glyph(386)}, {124, glyph(461)},
    };
    for (const auto& [id, text] : spots) EXPECT_EQ(table.GetText(id), text) << "id " << id;
    // These ranges share no code with those of the Chinese test, so a glyph from the other list
    // fails.
    expectGlyphsInRanges(table, {{386, 461}, {548, 553}, {559, 559}, {624, 625}});
}

TEST(BuiltInLists, ChineseList) {
    GameText table;
    qt::LogCapture log;
    ASSERT_TRUE(table.readLanguageFile("GameText_ch.txt"));
    EXPECT_TRUE(log.contains("Building Chinese Text List"));
    ASSERT_EQ(table.GetCount(), 124);

    const std::pair<int, std::string> spots[] = {
        {1, "\xC8\x80"}, {7, glyph(546)}, {8, glyph(623)},   {44, glyph(560)},  {45, glyph(545)},
        {58, "...3..."}, {90, "6"},       {106, glyph(502)}, {107, glyph(462)}, {124, glyph(502)},
    };
    for (const auto& [id, text] : spots) EXPECT_EQ(table.GetText(id), text) << "id " << id;
    expectGlyphsInRanges(table, {{462, 547}, {554, 558}, {560, 560}, {623, 623}});
}

TEST(BuiltInLists, CreditLinesAreTheSameInBothAndBothListsAppend) {
    GameText table;
    ASSERT_TRUE(table.readLanguageFile("GameText_ko.txt"));
    ASSERT_TRUE(table.readLanguageFile("GameText_ch.txt"));
    // 124 + 124: the second load keeps the first, and Chinese id n is found at n + 124, so 28
    // pairs with 152.
    ASSERT_EQ(table.GetCount(), 248);
    EXPECT_STREQ(table.GetText(125), "\xC8\x80");  // the Chinese id 1 follows the Korean list
    for (int id = 28; id <= 32; ++id) {
        const std::string line = table.GetText(id);
        EXPECT_EQ(line, table.GetText(id + 124)) << id;
        // One UTF-8 character takes at most four bytes, so a longer line cannot be a single glyph.
        EXPECT_GT(line.size(), 4u) << id;
        EXPECT_NE(line, "NULL") << id;
    }
}

TEST(BuiltInLists, OtherNamesAreFiles) {
    // The built-in names match exactly; a near miss is looked for as a file.
    GameText table;
    qt::LogCapture log;
    EXPECT_FALSE(table.readLanguageFile("gametext_ko.txt"));
    EXPECT_TRUE(log.contains("Reading GameText file: gametext_ko.txt"));
    EXPECT_EQ(table.GetCount(), 0);
}

TEST(SharedManager, IsOneTableAndLogsEveryCallAtVerbose) {
    const qe::LogPriority level = qe::logLevel();
    qe::setLogLevel(qe::LogPriority::Verbose);
    {
        qt::LogCapture log;
        GameText* first = GameText::sharedManager();
        GameText* second = GameText::sharedManager();
        EXPECT_EQ(first, second);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(log.count("Returning GameText pointer."), 2);
        for (const auto& line : log.lines()) {
            if (line.message == "Returning GameText pointer.") {
                EXPECT_EQ(line.priority, qe::LogPriority::Verbose);
            }
        }
        // Zero is accepted too, since the shared table may already have been created earlier in
        // the process.
        EXPECT_LE(log.count("Initialising GameText."), 1);
    }
    qe::setLogLevel(level);

    // Declared ahead of the table so that the constructor's line is captured.
    qt::LogCapture log;
    GameText table;
    EXPECT_EQ(log.count("Initialising GameText."), 1);
}
