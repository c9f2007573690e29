#pragma once
// A bitmap font in the AngelCode BMFont text format (.fnt), and the layout
// of UTF-8 text in it. Every measure is in texture pixels, as in the file;
// the caller scales to points.

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qe {

struct FontGlyph {
    int x = 0, y = 0;              // cell's top-left on its page, pixels
    int width = 0, height = 0;     // cell size, pixels
    int xOffset = 0, yOffset = 0;  // from the pen (top of the line) to the cell's top-left
    int xAdvance = 0;              // pen movement after this glyph
    int page = 0;
};

// One glyph placed by layout().
struct GlyphQuad {
    char32_t codePoint = 0;
    int page = 0;
    int srcX = 0, srcY = 0, srcWidth = 0, srcHeight = 0;  // on the page, top-left origin
    int dstX = 0, dstY = 0;                               // cell's top-left relative to the text's top-left, y down
    int line = 0;                                         // 0 for the first line
};

struct TextExtent {
    int width = 0;      // widest line: the pen position after its last glyph
    int height = 0;     // lines x lineHeight; 0 for an empty text
    int lineCount = 0;  // '\n' + 1; 0 for an empty text
};

class FontAtlas {
public:
    // The parsed font by file name, cached; nullptr (logged once, and
    // remembered so it is not logged again) when missing or malformed.
    static const FontAtlas* get(const std::string& name);
    // Forgets every cached font and failure (tests, asset reload).
    static void purgeCache();

    // Parses .fnt text. False, with the reason in `error`, when the file is
    // unusable (no common line, no page, no glyph, bad sizes). Glyphs and
    // kernings that are out of range are dropped and described in `warning`
    // (the font is still usable). `name` resolves the page files: they sit
    // beside the .fnt. Never logs.
    static bool parse(std::string_view text, const std::string& name, FontAtlas& out, std::string& error,
                      std::string& warning);

    int lineHeight() const { return m_iLineHeight; }
    int base() const { return m_iBase; }
    int scaleW() const { return m_iScaleW; }
    int scaleH() const { return m_iScaleH; }
    int pageCount() const { return static_cast<int>(m_vPages.size()); }
    // The page's image name, relative to the resource search paths.
    const std::string& pageFile(int page = 0) const;
    const std::string& face() const { return m_strFace; }
    int glyphCount() const { return m_iGlyphCount; }

    const FontGlyph* glyph(char32_t codePoint) const;
    // Extra pen movement between two glyphs, usually negative; 0 when none.
    int kerning(char32_t first, char32_t second) const;

    // Lays out UTF-8 text: one quad per visible glyph (glyphs with an empty
    // cell such as space only advance the pen). `out` is cleared and reused.
    // '\n' starts a new line lineHeight lower. A code point the font lacks
    // is skipped: no quad, no advance, no kerning with its neighbours.
    // Malformed UTF-8 reads as U+FFFD, which is skipped the same way unless
    // the font draws it. `lineWidths`, when given, receives each line's width.
    TextExtent layout(std::string_view utf8, std::vector<GlyphQuad>& out, std::vector<int>* lineWidths = nullptr) const;
    // The extent alone.
    TextExtent measure(std::string_view utf8) const;

    static constexpr int kMaxPages = 16;
    static constexpr char32_t kFlatGlyphs = 1024;  // code points below this use a table

private:
    TextExtent run(std::string_view utf8, std::vector<GlyphQuad>* quads, std::vector<int>* lineWidths) const;

    int m_iLineHeight = 0;
    int m_iBase = 0;
    int m_iScaleW = 0;
    int m_iScaleH = 0;
    int m_iGlyphCount = 0;
    std::string m_strFace;
    std::vector<std::string> m_vPages;
    std::vector<FontGlyph> m_vFlatGlyphs;  // kFlatGlyphs entries once parsed
    std::bitset<kFlatGlyphs> m_bsFlatPresent;
    std::unordered_map<char32_t, FontGlyph> m_mapGlyphs;  // code points >= kFlatGlyphs
    std::unordered_map<std::uint64_t, int> m_mapKerning;  // (first << 32) | second
};

// Decodes one code point at `pos` and moves past it. Malformed or truncated
// sequences, overlong forms, surrogates and values above U+10FFFF give
// U+FFFD and consume the longest ill-formed prefix (at least one byte).
char32_t decodeUtf8(std::string_view text, std::size_t& pos);

}  // namespace qe
