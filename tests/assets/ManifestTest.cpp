// Every asset the game names is shipped: files in assets/, frames in the
// sheets, glyphs in the font, and the language files in their format.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/FontAtlas.h"
#include "engine/PropertyList.h"
#include "engine/Resources.h"

namespace {

namespace fs = std::filesystem;

// These sheets supply all the frame names the tests accept. A frame name found in two of them is
// recorded with the later sheet.
const std::vector<std::string> kSheets = {"BlasterSheet.plist", "EnemySheet.plist", "Achievements.plist",
                                          "screenwipe.plist"};

// Names in the code that are not assets, and why.
const std::set<std::string> kNotAssets = {
    "GameGlobal.txt",                        // the tuning file is never read
    "GameText_ko.txt",   "GameText_ch.txt",  // pick the built-in Korean and Chinese lists
    "TILE_1.plist",      "IN_GAME_HUD_EMPTY.plist", "fire4x4.plist", "fps_images.plist",  // plain pictures: no sheet
    "remote-assets.txt",  // made by the browser build beside the assets it packs
};

// Patterns with one placeholder leave b at 0, as printf-style calls ignore surplus arguments.
// Results over 127 characters would be cut.
std::string format(const char* pattern, int a, int b = 0) {
    char text[128];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

// The frame map is static and filled once for the suite. The tests only read it, so their order
// does not matter.
class Manifest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        qe::Resources::inst().useDefaultSearchPaths("");
        for (const std::string& sheet : kSheets) {
            qe::PlistValue root;
            // A sheet that cannot be read is passed over here; its frames then count as missing,
            // and the test of the sheet frames fails on the sheet itself.
            if (!qe::readPropertyList(sheet, root)) continue;
            if (const qe::PlistValue* frames = root.get("frames"))
                for (size_t i = 0; i < frames->size(); ++i) s_frames[frames->keyAt(i)] = sheet;
        }
    }
    static bool isFile(const std::string& name) { return qe::Resources::inst().exists(name); }
    static bool isFrame(const std::string& name) { return s_frames.count(name) != 0; }
    static std::map<std::string, std::string> s_frames;
};

std::map<std::string, std::string> Manifest::s_frames;

}  // namespace

// Covers names put together from numbers, colours and languages. The scan of the source in the
// next test looks for complete literals and cannot find these.
TEST_F(Manifest, EveryNameTheGameGeneratesExists) {
    std::vector<std::string> files, frames;
    for (int t = 1; t <= 11; ++t) {
        for (int layer = 0; layer <= 6; ++layer) files.push_back(format("T%d_Layer%d.ogg", t, layer));
        files.push_back(format("T%d_Tag.ogg", t));
        files.push_back(format("T%d_Explosion.ogg", t));
    }
    for (int k = 1; k <= 3; ++k) files.push_back(format("TUTORIAL_GRAPHIC_3_%d.png", k));
    for (const char* lang : {"en", "fr", "it", "ge", "sp"}) files.push_back(std::string("GameText_") + lang + ".txt");
    // The label font's sibling faces (for dark and for large text) and their pages.
    for (const char* face : {"MoxaOnePage_Dark", "MoxaOnePage_Large"})
        for (const char* ext : {".fnt", ".png"}) files.push_back(std::string(face) + ext);
    for (int k = 0; k <= 4; ++k)
        for (const char* p : {"Blaster_Idle_%d.png", "Blaster_Down1_Idle_%d.png", "Blaster_Down2_Idle_%d.png",
                              "Blaster_Down2_Trans_%d.png", "COLLISION_ANIMATION_%d.png", "SPHERE_LIGHTNING_%d.png"})
            frames.push_back(format(p, k));
    for (int k = 0; k <= 9; ++k) frames.push_back(format("SHIELD_ANIMATION_0_%d.png", k));
    for (int k = 0; k <= 21; ++k) frames.push_back(format("BLASTER_EXPL_%d.png", k));
    for (int k = 0; k <= 3; ++k) frames.push_back(format("SPHERE_%d_10x10.png", k));
    for (int k = 1; k <= 30; ++k) frames.push_back(format("ACH_%d.png", k));
    // The number follows the digits 20 directly: k = 0 asks for GAMEOVER_ANIM_480x200.png and k =
    // 19 for GAMEOVER_ANIM_480x2019.png.
    for (int k = 0; k <= 19; ++k) frames.push_back(format("GAMEOVER_ANIM_480x20%d.png", k));
    for (const char* colour : {"Blue", "Green", "Yellow", "Red"})
        for (int level = 1; level <= 4; ++level) {
            // The letter follows the level, 1 to 4 giving a to d. Blue at level 2 has the base
            // 32x32Blue_2_b, then one plain frame and five tagged ones.
            const std::string base = "32x32" + std::string(colour) + "_" + std::to_string(level) + "_" +
                                     std::string(1, static_cast<char>('a' + level - 1));
            frames.push_back(base + "_0.png");
            for (int k = 0; k <= 4; ++k) frames.push_back(base + "_Tagged_" + std::to_string(k) + ".png");
        }
    for (const auto& name : files) EXPECT_TRUE(isFile(name)) << name;
    for (const auto& name : frames) EXPECT_TRUE(isFrame(name)) << name;
}

// Walks the source tree and looks up each quoted file name. The pattern admits no percent sign,
// slash or space inside the quotes, so format patterns and paths with folders do not match.
TEST_F(Manifest, EveryNameWrittenInTheCodeExists) {
    // Whole names in the source: each is a shipped file or a sheet frame.
    const std::regex literal("\"([A-Za-z0-9_.-]+\\.(png|ogg|plist|fnt|txt))\"");
    int checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(QUOVANA_SOURCE_DIR "/src")) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        // The code, without its comment lines (they may quote examples).
        std::ifstream in(entry.path());
        std::string source, line;
        while (std::getline(in, line)) {
            const size_t start = line.find_first_not_of(" \t");
            // Only lines that begin with // are dropped. A quoted name in a comment after code on
            // the same line is still checked.
            if (start != std::string::npos && line.compare(start, 2, "//") == 0) continue;
            source += line;
            source += '\n';
        }
        for (std::sregex_iterator it(source.begin(), source.end(), literal), end; it != end; ++it) {
            const std::string name = (*it)[1];
            // Literals starting with "_" or "Layer" are not looked up as names of their own, nor
            // are the listed exceptions.
            if (kNotAssets.count(name) || name.front() == '_' || name.rfind("Layer", 0) == 0) continue;
            ++checked;
            EXPECT_TRUE(isFile(name) || isFrame(name)) << name << " (named in " << entry.path().filename() << ")";
        }
    }
    // Guards against a pass without work, for instance when the pattern no longer matches or the
    // directory holds no sources.
    EXPECT_GT(checked, 80);
}

TEST_F(Manifest, SheetFramesLieInsideTheirTextures) {
    IMG_Init(IMG_INIT_PNG);
    for (const std::string& sheet : kSheets) {
        SCOPED_TRACE(sheet);
        qe::PlistValue root;
        // The assertion stops the test at the first unreadable sheet, since the lines below use
        // root.
        ASSERT_TRUE(qe::readPropertyList(sheet, root));
        const std::string texture = root.get("metadata")->getString("textureFileName");
        SDL_Surface* image = IMG_Load(qe::Resources::inst().fullPath(texture).c_str());
        ASSERT_NE(image, nullptr) << texture;
        const qe::PlistValue* frames = root.get("frames");
        for (size_t i = 0; i < frames->size(); ++i) {
            qe::Rect r;
            // The rectangle is stored as text, and r is only meaningful once parsing has
            // succeeded.
            ASSERT_TRUE(qe::parsePlistRect(frames->at(i)->getString("frame"), r)) << frames->keyAt(i);
            EXPECT_GE(r.minX(), 0);
            EXPECT_GE(r.minY(), 0);
            // The right and bottom edges may equal the image size: a 32-pixel frame starting at x
            // = 96 ends at 128, which still fits a texture 128 wide.
            EXPECT_LE(r.maxX(), image->w) << frames->keyAt(i);
            EXPECT_LE(r.maxY(), image->h) << frames->keyAt(i);
        }
        SDL_FreeSurface(image);
    }
}

TEST_F(Manifest, LanguageFilesAreLatin1CrLfWithEveryGlyphInTheFont) {
    const qe::FontAtlas* font = qe::FontAtlas::get("MoxaOnePage.fnt");
    ASSERT_NE(font, nullptr);
    for (const char* lang : {"en", "fr", "it", "ge", "sp"}) {
        const std::string name = std::string("GameText_") + lang + ".txt";
        SCOPED_TRACE(name);
        const std::vector<std::uint8_t> data = qe::Resources::inst().readFile(name);
        ASSERT_FALSE(data.empty());
        int lines = 0;
        for (size_t i = 0; i < data.size(); ++i) {
            const std::uint8_t byte = data[i];
            if (byte == '\n') {
                ++lines;
                // The i > 0 test must come first, because a file opening with LF has no byte
                // before it. The loader drops the last byte of each line, so a missing CR would
                // cost the text its final character.
                EXPECT_TRUE(i > 0 && data[i - 1] == '\r') << "line " << lines << " lacks its CR";
                continue;
            }
            // CR lies below 0x20 and would fail the printable range, so it is passed over first.
            if (byte == '\r') continue;
            // Printable ISO 8859-1: no control characters, none of 0x80-0x9F.
            EXPECT_TRUE((byte >= 0x20 && byte < 0x7F) || byte >= 0xA0)
                << "byte " << int(byte) << " on line " << lines + 1;
            // A space is exempt because it needs no picture of its own in the font.
            if (byte != ' ') {
                EXPECT_NE(font->glyph(byte), nullptr) << "no glyph for " << int(byte);
            }
        }
        // The same number as kBuiltInTextCount, so an id reaches the same entry whichever language
        // is loaded. A line too many or too few would shift the ids after it.
        EXPECT_EQ(lines, 124);
        // The final LF matters as well: without it the loader would take the last line as ending
        // one byte earlier.
        EXPECT_EQ(data.back(), '\n');
    }
    // The range is the union of the codes the Korean and Chinese lists use, which meet without
    // gaps from 386 to 560.
    for (char32_t code = 386; code <= 560; ++code)
        EXPECT_NE(font->glyph(code), nullptr) << "no glyph for code " << static_cast<unsigned>(code);
}

// Lays out each line of the five language files with three faces. The dark face must match the
// base width exactly, and the large face must match width and height after scaling by a whole
// factor.
TEST_F(Manifest, SiblingFacesLayEveryTextOutLikeTheBaseFace) {
    const qe::FontAtlas* base = qe::FontAtlas::get("MoxaOnePage.fnt");
    const qe::FontAtlas* dark = qe::FontAtlas::get("MoxaOnePage_Dark.fnt");
    const qe::FontAtlas* large = qe::FontAtlas::get("MoxaOnePage_Large.fnt");
    ASSERT_TRUE(base && dark && large);
    // A remainder would make the division below round down, and every scaled comparison would then
    // rest on a wrong factor.
    ASSERT_EQ(large->lineHeight() % base->lineHeight(), 0);
    const int factor = large->lineHeight() / base->lineHeight();
    EXPECT_GE(factor, 5);  // the countdown is drawn five times its size
    int largeTexts = 0;
    for (const char* lang : {"en", "fr", "it", "ge", "sp"}) {
        const std::vector<std::uint8_t> data = qe::Resources::inst().readFile(std::string("GameText_") + lang + ".txt");
        std::string line;
        for (std::uint8_t byte : data) {
            // CR is left out so that the measured line equals the text the loader keeps.
            if (byte == '\r') continue;
            if (byte != '\n') {
                // Latin-1 to UTF-8.
                if (byte < 0x80) {
                    line += static_cast<char>(byte);
                } else {
                    // Two bytes are enough for the upper half of Latin-1: 0xE9 gives 0xC0 | 3 =
                    // 0xC3, then 0x80 | 0x29 = 0xA9.
                    line += static_cast<char>(0xC0 | (byte >> 6));
                    line += static_cast<char>(0x80 | (byte & 0x3F));
                }
                continue;
            }
            // Reached only at an LF, when line holds one complete text. Bytes after the last LF
            // would not be measured, but the format test requires the file to end with one.
            std::vector<qe::GlyphQuad> baseQuads, quads;
            const qe::TextExtent extent = base->layout(line, baseQuads);
            const qe::TextExtent darkExtent = dark->layout(line, quads);
            EXPECT_EQ(darkExtent.width, extent.width) << lang << ": " << line;
            const qe::TextExtent largeExtent = large->layout(line, quads);
            // A text the large face cannot draw whole is drawn from the base face.
            if (quads.size() == baseQuads.size()) {
                // Counted because the size checks are conditional. If the large face lacked glyphs
                // for nearly every text, they would be skipped and only the total at the end would
                // show it.
                ++largeTexts;
                EXPECT_EQ(largeExtent.width, extent.width * factor) << lang << ": " << line;
                EXPECT_EQ(largeExtent.height, extent.height * factor) << lang << ": " << line;
            }
            // The next text must start empty, or each line would be measured with all the earlier
            // ones in front of it.
            line.clear();
        }
    }
    EXPECT_GT(largeTexts, 100);
}
