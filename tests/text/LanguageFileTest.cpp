/*
 * Checks how GameText turns the bytes of a language file into numbered texts: line splitting, the
 * byte lost from each line, conversion to UTF-8, the length limit, failed loads and repeated
 * loads. File contents go to a freshly named file in a temporary directory on the resource search
 * path, and readLanguageFile then finds it by its bare name. Results are read back through
 * GetText, whose ids start at 1.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Resources.h"
#include "support/TestSupport.h"
#include "text/GameText.h"

using namespace qov;

namespace {

// Writes bytes as a language file in a directory the resources search, and
// returns its bare name.
std::string writeLanguageFile(const std::string& bytes) {
    // The initialiser runs on the first call alone, so the directory is made and added to the
    // search path once for all the files.
    static const std::string s_strDir = [] {
        std::string dir = qt::makeTempDirectory("language");
        qe::Resources::inst().addSearchPath(dir);
        return dir;
    }();
    // A new number for each call keeps one case from reading the file of another.
    static int s_iCounter = 0;
    const std::string name = "GameText_test" + std::to_string(s_iCounter++) + ".txt";
    // Binary mode keeps "\r\n" exactly as given. The temporary stream closes at the end of the
    // statement, so the bytes are on disk before the name is used.
    std::ofstream(s_strDir + "/" + name, std::ios::binary) << bytes;
    return name;
}

std::vector<std::string> texts(const GameText& table) {
    std::vector<std::string> out;
    for (int id = 1; id <= table.GetCount(); ++id) out.emplace_back(table.GetText(id));
    return out;
}

}  // namespace

TEST(LanguageFile, EveryLineLosesItsLastByte) {
    using namespace std::string_literals;
    struct Case {
        std::string m_strBytes;
        std::vector<std::string> m_vTexts;
    };
    // The byte before the line feed goes whatever it is: "A\r\n" loses its carriage return, but
    // "A\n" loses the A. The same holds at the end of the file, where "CD" becomes "C". A final
    // line feed starts no further text.
    const Case cases[] = {
        {"A\r\nB\r\n", {"A", "B"}},
        {"A\nB", {"", ""}},
        {"AB\r\nCD", {"AB", "C"}},
        {"\r\n\n", {"", ""}},
        {"\n", {""}},
        {"X", {""}},
        {"\xE9\xFF\r\n", {"\xC3\xA9\xC3\xBF"}},        // ISO 8859-1 becomes UTF-8
        {" a\tb \r\n#c\\n\r\n", {" a\tb ", "#c\\n"}},  // no trimming, comments or escapes
        {"A\r\n\r\nB\r\n", {"A", "", "B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.m_strBytes));
        GameText table;
        EXPECT_TRUE(table.readLanguageFile(writeLanguageFile(c.m_strBytes).c_str()));
        EXPECT_EQ(texts(table), c.m_vTexts);
    }
}

TEST(LanguageFile, LongLinesAreCutAt256Characters) {
    const std::string e9(257, '\xE9');
    std::string utf8E9;
    for (int i = 0; i < 256; ++i) utf8E9 += "\xC3\xA9";

    GameText table;
    ASSERT_TRUE(table.readLanguageFile(
        writeLanguageFile(std::string(300, 'x') + "\r\n" + std::string(256, 'y') + "\r\n" + e9 + "\r\nnext\r\n")
            .c_str()));
    // The rest of an overlong line is dropped and does not become a text of its own: of 300 x's,
    // 256 are kept and 44 vanish, and "next" is still id 4.
    ASSERT_EQ(table.GetCount(), 4);
    EXPECT_EQ(table.GetText(1), std::string(256, 'x'));
    EXPECT_EQ(table.GetText(2), std::string(256, 'y'));
    EXPECT_EQ(table.GetText(3), utf8E9);  // 256 characters, 512 bytes
    EXPECT_STREQ(table.GetText(4), "next");
}

TEST(LanguageFile, AMissingOrEmptyFileIsLoggedAndChangesNothing) {
    for (const std::string& name : {std::string("GameText_none.txt"), writeLanguageFile("")}) {
        SCOPED_TRACE(name);
        GameText table;
        // One text is put in first, so that a failed load that cleared or extended the table would
        // show.
        table.AddStringCode(L'Z');
        qt::LogCapture log;
        EXPECT_FALSE(table.readLanguageFile(name.c_str()));
        EXPECT_TRUE(log.contains("Processing GameText: " + name));
        EXPECT_TRUE(log.contains("Reading GameText file: " + name));
        EXPECT_TRUE(log.contains("Failed to open GameText file"));
        EXPECT_EQ(texts(table), std::vector<std::string>{"Z"});
    }
}

TEST(LanguageFile, IdsOutsideTheTableGiveAnEmptyText) {
    GameText table;
    EXPECT_STREQ(table.GetText(1), "");

    std::string bytes;
    for (int id = 1; id <= 124; ++id) bytes += "Text " + std::to_string(id) + "\r\n";
    ASSERT_TRUE(table.readLanguageFile(writeLanguageFile(bytes).c_str()));
    ASSERT_EQ(table.GetCount(), 124);
    EXPECT_STREQ(table.GetText(1), "Text 1");
    EXPECT_STREQ(table.GetText(124), "Text 124");
    // 0 and 125 lie just outside the valid ids 1 to 124. The two extremes catch index arithmetic
    // that overflows, such as subtracting 1 from INT_MIN.
    for (int id : {0, -1, 125, INT_MIN, INT_MAX}) {
        ASSERT_NE(table.GetText(id), nullptr) << id;
        EXPECT_STREQ(table.GetText(id), "") << id;
    }
}

TEST(LanguageFile, LoadingAppendsAndEarlierTextsStayValid) {
    GameText table;
    ASSERT_TRUE(table.readLanguageFile(writeLanguageFile("first\r\n").c_str()));
    // This pointer is held across 200 appends. It would dangle if the table kept its texts where
    // growth moves them.
    const char* first = table.GetText(1);
    for (int i = 0; i < 200; ++i) table.AddStringCode(L'a');
    EXPECT_EQ(table.GetCount(), 201);
    EXPECT_STREQ(first, "first");
}
