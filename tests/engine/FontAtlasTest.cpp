/*
 * Checks how a text bitmap font is parsed, cached, measured and laid out, and how UTF-8 is decoded
 * on the way. The fixture writes one small font to a temporary directory and loads it through the
 * shared cache; tests of the parser and decoder hand them strings directly. Cache and search paths
 * outlive a test, so the fixture empties the one and restores the other. Expected widths and
 * positions follow from the numbers in the font text, so a change there must be carried into the
 * tables.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/FontAtlas.h"
#include "engine/Resources.h"
#include "support/TestSupport.h"

namespace {

// Pixels; lineHeight 40. A and V kern by -4; B, C, D and U+110000 are broken
// and must be dropped.
const char* const kFont =
    "info face=\"Test Face Bold\" size=32 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
    "padding=0,0,0,0 spacing=2,2 foo=bar\r\n"
    "common lineHeight=40 base=30 scaleW=256 scaleH=128 pages=1 packed=0\r\n"
    "page id=0 file=\"TestPage.png\"\r\n"
    "extra stuff=1\r\n"
    "chars count=2000000000\r\n"
    "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=10 page=0 chnl=15\r\n"
    "char id=65 x=10 y=20 width=30 height=40 xoffset=1 yoffset=8 xadvance=32 page=0 chnl=15\r\n"
    "char   id=86   x=50 y=20 width=28 height=40 xoffset=-1 yoffset=8 xadvance=30 page=0 chnl=15\n"
    "char id=233 x=90 y=20 width=26 height=44 xoffset=2 yoffset=4 xadvance=28 page=0 chnl=15\r\n"
    "char id=400 x=0 y=70 width=120 height=40 xoffset=0 yoffset=8 xadvance=124 page=0 chnl=15\r\n"
    "char id=20013 x=130 y=70 width=40 height=40 xoffset=0 yoffset=8 xadvance=42 page=0 chnl=15\r\n"
    "char id=66 x=250 y=0 width=10 height=10 xoffset=0 yoffset=0 xadvance=12 page=0 chnl=15\r\n"
    "char id=67 x=-1 y=0 width=10 height=10 xoffset=0 yoffset=0 xadvance=12 page=0 chnl=15\r\n"
    "char id=68 x=0 y=0 width=10 height=10 xoffset=0 yoffset=0 xadvance=12 page=3 chnl=15\r\n"
    "char id=1114112 x=0 y=0 width=10 height=10 xoffset=0 yoffset=0 xadvance=12 page=0 chnl=15\r\n"
    "kernings count=1\r\n"
    "kerning first=65 second=86 amount=-4\r\n";

// Gives each test a newly loaded font and the log lines its loading produced. m_pFont comes from
// the cache and is not deleted here; it is null after a failed load, so tests that read it assert
// first.
class FontAtlasTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_vSaved = qe::Resources::inst().searchPaths();
        m_strDir = qt::makeTempDirectory("font");
        std::filesystem::create_directories(m_strDir + "/fonts");
        qe::Resources::inst().setSearchPaths({m_strDir});
        // get() answers repeated requests from the cache, and every test asks for the same name in
        // a new directory. With a copy left over from earlier, nothing would be loaded and m_vLog
        // would stay empty.
        qe::FontAtlas::purgeCache();
        write("fonts/Test.fnt", kFont);
        qt::LogCapture log;
        m_pFont = qe::FontAtlas::get("fonts/Test.fnt");
        m_vLog = log.lines();
    }
    void TearDown() override {
        qe::FontAtlas::purgeCache();
        qe::Resources::inst().setSearchPaths(m_vSaved);
    }
    // Binary mode keeps the mixed \r\n and \n endings as written. The stream is a temporary that
    // closes at the end of the statement, so the file is complete before it is loaded.
    void write(const std::string& name, const std::string& text) {
        std::ofstream(m_strDir + "/" + name, std::ios::binary) << text;
    }

    std::string m_strDir;
    std::vector<std::string> m_vSaved;
    const qe::FontAtlas* m_pFont = nullptr;
    std::vector<qt::LogCapture::Line> m_vLog;
};

}  // namespace

// Ten char lines go in and six glyphs come out. B reaches x 260 on a page 256 wide, C starts at
// -1, D names page 3 where only page 0 exists, and 1114112 is 0x110000, one past the last code
// point. The glyph count must come from what was kept, not from the two billion the chars line
// claims.
TEST_F(FontAtlasTest, ParsesTheFontAndDropsBrokenGlyphsWithOneLine) {
    ASSERT_NE(m_pFont, nullptr);
    EXPECT_EQ(m_pFont->lineHeight(), 40);
    EXPECT_EQ(m_pFont->base(), 30);
    EXPECT_EQ(m_pFont->scaleW(), 256);
    EXPECT_EQ(m_pFont->scaleH(), 128);
    EXPECT_EQ(m_pFont->face(), "Test Face Bold");
    ASSERT_EQ(m_pFont->pageCount(), 1);
    // The page name is taken relative to the font's own directory, hence the "fonts/" in front. An
    // index past the last page gives an empty string.
    EXPECT_EQ(m_pFont->pageFile(0), "fonts/TestPage.png");
    EXPECT_EQ(m_pFont->pageFile(1), "");
    EXPECT_EQ(m_pFont->glyphCount(), 6);

    const qe::FontGlyph* a = m_pFont->glyph(U'A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->x, 10);
    EXPECT_EQ(a->y, 20);
    EXPECT_EQ(a->width, 30);
    EXPECT_EQ(a->height, 40);
    EXPECT_EQ(a->xOffset, 1);
    EXPECT_EQ(a->yOffset, 8);
    EXPECT_EQ(a->xAdvance, 32);
    ASSERT_NE(m_pFont->glyph(U'V'), nullptr);
    EXPECT_EQ(m_pFont->glyph(U'V')->xOffset, -1);
    ASSERT_NE(m_pFont->glyph(20013), nullptr);  // beyond the flat table
    EXPECT_EQ(m_pFont->glyph(20013)->x, 130);
    for (char32_t dropped : {U'B', U'C', U'D', char32_t(0x110000)}) EXPECT_EQ(m_pFont->glyph(dropped), nullptr);
    EXPECT_EQ(m_pFont->glyph(U'#'), nullptr);
    EXPECT_EQ(m_pFont->kerning(U'A', U'V'), -4);
    EXPECT_EQ(m_pFont->kerning(U'V', U'A'), 0);

    ASSERT_EQ(m_vLog.size(), 1u);
    EXPECT_NE(m_vLog[0].message.find("Test.fnt"), std::string::npos) << m_vLog[0].message;
    EXPECT_NE(m_vLog[0].message.find("4 glyph"), std::string::npos) << m_vLog[0].message;

    qt::LogCapture log;
    EXPECT_EQ(qe::FontAtlas::get("fonts/Test.fnt"), m_pFont);  // cached, not re-read or re-logged
    EXPECT_TRUE(log.lines().empty());
}

// Width is the widest line's advances plus kerning, and height is 40 per line: AV is 32 - 4 + 30 =
// 58, while "A V" is 32 + 10 + 30 = 72 because the space parts the pair. A skipped character or
// bad byte does not part it, so "A#V" is 58 again. Empty text has no lines; the other cases have
// one more than their newlines, even when nothing can be drawn.
TEST_F(FontAtlasTest, LayoutWidthsAndLines) {
    ASSERT_NE(m_pFont, nullptr);
    const struct {
        const char* text;
        int width, height, lines, quads;
    } cases[] = {
        {"", 0, 0, 0, 0},
        {"A", 32, 40, 1, 1},
        {"AV", 58, 40, 1, 2},   // kerned
        {"VA", 62, 40, 1, 2},   // no pair that way round
        {"A V", 72, 40, 1, 2},  // space advances, draws nothing
        {"AV\nA", 58, 80, 2, 3},
        {"A\n", 32, 80, 2, 1},
        {"\n\n", 0, 120, 3, 0},
        {"A\xC3\xA9", 60, 40, 1, 2},       // U+00E9
        {"\xC6\x90", 124, 40, 1, 1},       // U+0190, a pre-drawn phrase
        {"\xE4\xB8\xAD", 42, 40, 1, 1},    // U+4E2D, from the map
        {"A#V", 58, 40, 1, 2},             // no '#': skipped as if absent
        {"BA", 32, 40, 1, 1},              // dropped glyph
        {"A\xFFV", 58, 40, 1, 2},          // invalid byte
        {"A\xC3", 32, 40, 1, 1},           // truncated at the end
        {"A\xE4\xB8V", 58, 40, 1, 2},      // truncated before V: V survives
        {"A\xC0\xAFV", 58, 40, 1, 2},      // overlong '/'
        {"A\xED\xA0\x80V", 58, 40, 1, 2},  // surrogate
        {"\x80\x80", 0, 40, 1, 0},
    };
    // One vector serves all cases, so the size check below also proves that layout() replaces old
    // quads instead of appending.
    std::vector<qe::GlyphQuad> quads;
    for (const auto& c : cases) {
        const qe::TextExtent extent = m_pFont->layout(c.text, quads);
        EXPECT_EQ(extent.width, c.width) << '"' << c.text << '"';
        EXPECT_EQ(extent.height, c.height) << '"' << c.text << '"';
        EXPECT_EQ(extent.lineCount, c.lines) << '"' << c.text << '"';
        EXPECT_EQ(static_cast<int>(quads.size()), c.quads) << '"' << c.text << '"';
        const qe::TextExtent measured = m_pFont->measure(c.text);
        EXPECT_EQ(measured.width, extent.width);
        EXPECT_EQ(measured.height, extent.height);
    }
}

// A quad's left edge is the pen plus xoffset, and its top is 40 per line plus yoffset. V on the
// first line gets 32 - 4 - 1 = 27 and 8; the A after the newline starts again from pen 0 and gets
// 1 and 48.
TEST_F(FontAtlasTest, QuadsArePlacedFromTheTopLeft) {
    ASSERT_NE(m_pFont, nullptr);
    std::vector<qe::GlyphQuad> quads;
    std::vector<int> lineWidths;
    m_pFont->layout("AV\nA", quads, &lineWidths);
    ASSERT_EQ(quads.size(), 3u);
    const struct {
        char32_t cp;
        int srcX, srcY, srcW, srcH, dstX, dstY, line;
    } expected[] = {
        {U'A', 10, 20, 30, 40, 1, 8, 0},
        {U'V', 50, 20, 28, 40, 32 - 4 - 1, 8, 0},
        {U'A', 10, 20, 30, 40, 1, 40 + 8, 1},
    };
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(quads[i].codePoint, expected[i].cp);
        EXPECT_EQ(quads[i].srcX, expected[i].srcX);
        EXPECT_EQ(quads[i].srcY, expected[i].srcY);
        EXPECT_EQ(quads[i].srcWidth, expected[i].srcW);
        EXPECT_EQ(quads[i].srcHeight, expected[i].srcH);
        EXPECT_EQ(quads[i].dstX, expected[i].dstX);
        EXPECT_EQ(quads[i].dstY, expected[i].dstY);
        EXPECT_EQ(quads[i].line, expected[i].line);
        EXPECT_EQ(quads[i].page, 0);
    }
    // Line widths count advances, not drawn pixels: the second line is 32 although its only quad
    // ends at 1 + 30 = 31.
    EXPECT_EQ(lineWidths, (std::vector<int>{58, 32}));

    // The caller's buffer is reused, not reallocated.
    const qe::GlyphQuad* storage = quads.data();
    m_pFont->layout("VA", quads);
    EXPECT_EQ(quads.data(), storage);
    EXPECT_EQ(quads.size(), 2u);
}

// decodeUtf8() moves pos past what it consumed. A broken sequence gives U+FFFD and uses up only
// the bytes that could still have begun a valid one, but at least one, so that a loop over the
// text moves on. E4 B8 takes two and leaves V to be read next; E0 80 takes one, because 80 may not
// follow E0.
TEST(FontAtlas, DecodesUtf8LikeTheStandardSays) {
    const struct {
        std::string text;
        char32_t cp;
        size_t consumed;
    } cases[] = {
        {"A", U'A', 1},
        {"\xC3\xA9", 0xE9, 2},
        {"\xF0\x9F\x98\x80", 0x1F600, 4},
        {"\xE4\xB8V", 0xFFFD, 2},         // stops before V
        {"\xF4\x90\x80\x80", 0xFFFD, 1},  // above U+10FFFF
        {"\xE0\x80\x80", 0xFFFD, 1},      // overlong
        {"\xBF", 0xFFFD, 1},
        {"\xF8\x88\x80\x80\x80", 0xFFFD, 1},
        {std::string("\0", 1), 0, 1},
    };
    for (const auto& c : cases) {
        size_t pos = 0;
        EXPECT_EQ(qe::decodeUtf8(c.text, pos), c.cp) << c.text;
        EXPECT_EQ(pos, c.consumed) << c.text;
    }
}

// From "no common" on, each case leaves out or spoils one of the three lines below. Losing some
// glyphs is only a warning, but losing them all is an error: x 60 + 10 = 70 lies past the 64-wide
// page and leaves none.
TEST(FontAtlas, UnusableFontsAreRefused) {
    const std::string common = "common lineHeight=40 base=30 scaleW=64 scaleH=64 pages=1\n";
    const std::string page = "page id=0 file=\"P.png\"\n";
    const std::string glyph = "char id=65 x=0 y=0 width=10 height=10 xoffset=0 yoffset=0 xadvance=12 page=0\n";
    const struct {
        const char* label;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"binary", std::string("BMF\x03\x01\x14\0\0\0\x20\0\xff\xff", 13)},
        {"no common", page + glyph},
        {"zero line height", "common lineHeight=0 scaleW=64 scaleH=64\n" + page + glyph},
        {"negative page width", "common lineHeight=40 scaleW=-64 scaleH=64\n" + page + glyph},
        {"huge page", "common lineHeight=40 scaleW=99999999999999999999 scaleH=64\n" + page + glyph},
        {"no page", common + glyph},
        {"page without file", common + "page id=0\n" + glyph},
        {"page id out of range", common + "page id=16 file=\"P.png\"\n" + glyph},
        {"no glyphs", common + page + "chars count=1\n"},
        {"every glyph off the page", common + page + "char id=65 x=60 y=0 width=10 height=10 xadvance=12\n"},
        {"garbage numbers", common + page + "char id=A x=y width=? height=-\n"},
    };
    for (const auto& c : cases) {
        qe::FontAtlas font;
        std::string error, warning;
        EXPECT_FALSE(qe::FontAtlas::parse(c.text, "X.fnt", font, error, warning)) << c.label;
        EXPECT_FALSE(error.empty()) << c.label;
        EXPECT_EQ(font.glyph(U'A'), nullptr) << c.label;
    }
}

// Bad.fnt has no common, page or char line, and Absent.fnt is not written at all. The failure has
// to be remembered under its name: three requests give null three times but one log line.
TEST_F(FontAtlasTest, MissingAndMalformedFontsLogOnce) {
    write("Bad.fnt", "info face=\"x\"\nchars count=1\n");
    for (const char* name : {"Absent.fnt", "Bad.fnt"}) {
        qt::LogCapture log;
        for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(qe::FontAtlas::get(name), nullptr) << name;
        ASSERT_EQ(log.lines().size(), 1u) << name;
        EXPECT_NE(log.lines()[0].message.find(name), std::string::npos) << log.lines()[0].message;
    }
}
