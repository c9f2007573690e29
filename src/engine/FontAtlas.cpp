/*
 * Reads a bitmap font's text description into lookup tables and places UTF-8 text with them.
 * FontAtlas::get loads a font by name, hands the bytes to parse and keeps the result, or the
 * failure, in a cache shared by the whole program. parse first collects raw lines and then
 * validates them into a flat table for low code points, a map for the others and a kerning map.
 * layout and measure both go through run, which decodes one code point at a time, looks up its
 * glyph and kerning and moves a pen. Problems in the file reach the caller of parse as strings;
 * get is what logs them.
 */
#include "engine/FontAtlas.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <memory>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace qe {

namespace {

constexpr long long kMaxPixels = 65535;  // any coordinate or size in a page
constexpr long long kMaxCodePoint = 0x10FFFF;
// Lets pageFile return a reference even when the page does not exist.
const std::string kEmpty;

// '\r' counts as blank so that files with CRLF line ends parse like those with LF.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Calls field(key, value) for every key=value of one line after its tag.
// Values are a run of non-blank characters or a quoted text (which may hold
// spaces; BMFont has no escapes). Words without '=' are ignored.
template <typename Field>
void forEachField(std::string_view line, Field&& field) {
    // Example: face="My Font" size=32 calls field with (face, My Font) and then (size, 32).
    size_t i = 0;
    const size_t n = line.size();
    while (i < n) {
        while (i < n && isBlank(line[i])) ++i;
        const size_t keyStart = i;
        while (i < n && !isBlank(line[i]) && line[i] != '=') ++i;
        const std::string_view key = line.substr(keyStart, i - keyStart);
        if (i >= n || line[i] != '=') continue;  // a bare word
        ++i;
        std::string_view value;
        if (i < n && line[i] == '"') {
            const size_t close = line.find('"', i + 1);
            // A quote that is never closed takes the rest of the line as its value.
            const size_t end = close == std::string_view::npos ? n : close;
            value = line.substr(i + 1, end - i - 1);
            i = close == std::string_view::npos ? n : close + 1;
        } else {
            const size_t valueStart = i;
            while (i < n && !isBlank(line[i])) ++i;
            value = line.substr(valueStart, i - valueStart);
        }
        // A value with no key, as in "=5", is skipped only after it has been read, so the scan
        // still moves on.
        if (!key.empty()) field(key, value);
    }
}

// Whole-text decimal integer within [lo, hi].
bool toInt(std::string_view text, long long lo, long long hi, long long& out) {
    // from_chars accepts '-' but not '+', so a leading plus is removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Requiring ptr to reach the end rejects "12px", which from_chars alone would read as 12. On
    // failure out keeps its old value; callers rely on that to keep their defaults, such as an id
    // of -1.
    if (text.empty() || ec != std::errc() || ptr != end || value < lo || value > hi) return false;
    out = value;
    return true;
}

// A char line as read, before it is checked against the page size. An id of -1 means none was
// given, since the file's own ids must be 0 or more. badField may view the text being parsed, so
// it must not outlive the parse call.
struct RawGlyph {
    long long id = -1, x = 0, y = 0, width = 0, height = 0, xOffset = 0, yOffset = 0, xAdvance = 0, page = 0;
    std::string_view badField;  // first field that did not parse
};

// A kerning line as read. -1 marks a missing code point; a missing amount simply stays 0.
struct RawKerning {
    long long first = -1, second = -1, amount = 0;
    bool bad = false;
};

// Clamps to the int range, so that huge layouts stop at the limit instead of wrapping.
int saturate(long long value) { return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX)); }

}  // namespace

// Takes the payload bits of the lead byte, then shifts in six bits per continuation byte. Example:
// E2 82 AC starts with 0x2, becomes 0x82, then 0x20AC, the euro sign.
char32_t decodeUtf8(std::string_view text, std::size_t& pos) {
    // At the end of the text nothing is consumed, so a decoding loop must test pos itself, as run
    // does.
    if (pos >= text.size()) {
        pos = text.size();
        return 0xFFFD;
    }
    const auto lead = static_cast<unsigned char>(text[pos++]);
    if (lead < 0x80) return lead;
    int continuation = 0;
    char32_t cp = 0;
    // Narrowing only the second byte is enough to exclude overlong forms, surrogates and values
    // that are too large; the loop below restores the full range for the later bytes.
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        continuation = 1;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        continuation = 2;
        cp = lead & 0x0F;
        if (lead == 0xE0) lo = 0xA0;  // no overlong forms
        if (lead == 0xED) hi = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        continuation = 3;
        cp = lead & 0x07;
        if (lead == 0xF0) lo = 0x90;  // no overlong forms
        if (lead == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0xFFFD;  // stray continuation byte, C0, C1, F5..FF
    }
    // pos moves only past accepted bytes. Example: E2 41 gives U+FFFD for the E2, and the next
    // call reads 41 as 'A'.
    for (int i = 0; i < continuation; ++i) {
        if (pos >= text.size()) return 0xFFFD;
        const auto byte = static_cast<unsigned char>(text[pos]);
        if (byte < lo || byte > hi) return 0xFFFD;  // this byte starts the next character
        lo = 0x80;
        hi = 0xBF;
        cp = (cp << 6) | (byte & 0x3F);
        ++pos;
    }
    return cp;
}

// Works in two passes: lines are first gathered raw, then checked, because glyph limits come from
// the common and page lines and those may stand anywhere in the file. out is emptied at the start
// and filled only after the header checks, so every failure leaves it as an empty font.
bool FontAtlas::parse(std::string_view text, const std::string& name, FontAtlas& out, std::string& error,
                      std::string& warning) {
    out = FontAtlas();
    error.clear();
    warning.clear();
    bool haveCommon = false;
    long long lineHeight = 0, base = 0, scaleW = 0, scaleH = 0;
    std::string face;
    std::vector<std::string> pages;
    std::vector<RawGlyph> rawGlyphs;
    std::vector<RawKerning> rawKernings;
    int badPageLines = 0;

    size_t lineStart = 0;
    while (lineStart < text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        // A last line without '\n' ends at the end of the text; lineStart then passes the size and
        // stops the loop.
        if (lineEnd == std::string_view::npos) lineEnd = text.size();
        std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;

        size_t tagStart = 0;
        while (tagStart < line.size() && isBlank(line[tagStart])) ++tagStart;
        size_t tagEnd = tagStart;
        while (tagEnd < line.size() && !isBlank(line[tagEnd])) ++tagEnd;
        // The tag is compared as a whole word, so the "chars" count line is not taken for a
        // "char".
        const std::string_view tag = line.substr(tagStart, tagEnd - tagStart);
        const std::string_view rest = line.substr(tagEnd);

        if (tag == "char") {
            RawGlyph& g = rawGlyphs.emplace_back();
            forEachField(rest, [&](std::string_view key, std::string_view value) {
                long long* target = nullptr;
                long long lo = -kMaxPixels, hi = kMaxPixels;
                if (key == "id")
                    target = &g.id, lo = 0, hi = kMaxCodePoint;
                else if (key == "x")
                    target = &g.x, lo = 0;
                else if (key == "y")
                    target = &g.y, lo = 0;
                else if (key == "width")
                    target = &g.width, lo = 0;
                else if (key == "height")
                    target = &g.height, lo = 0;
                else if (key == "xoffset")
                    target = &g.xOffset;
                else if (key == "yoffset")
                    target = &g.yOffset;
                else if (key == "xadvance")
                    target = &g.xAdvance;
                else if (key == "page")
                    target = &g.page, lo = 0, hi = kMaxPages - 1;
                // Only the first bad field is remembered, for the message; one is enough to drop
                // the glyph. Unknown keys have no target and are ignored.
                if (target && !toInt(value, lo, hi, *target) && g.badField.empty()) g.badField = key;
            });
            if (g.id < 0 && g.badField.empty()) g.badField = "id";
        } else if (tag == "kerning") {
            RawKerning& k = rawKernings.emplace_back();
            forEachField(rest, [&](std::string_view key, std::string_view value) {
                if (key == "first")
                    k.bad |= !toInt(value, 0, kMaxCodePoint, k.first);
                else if (key == "second")
                    k.bad |= !toInt(value, 0, kMaxCodePoint, k.second);
                else if (key == "amount")
                    k.bad |= !toInt(value, -kMaxPixels, kMaxPixels, k.amount);
            });
            // Catches lines that leave out first or second, which toInt never saw.
            k.bad |= k.first < 0 || k.second < 0;
        } else if (tag == "common") {
            haveCommon = true;
            forEachField(rest, [&](std::string_view key, std::string_view value) {
                // A value out of range leaves 0, which fails the checks below.
                if (key == "lineHeight")
                    toInt(value, 1, kMaxPixels, lineHeight);
                else if (key == "base")
                    toInt(value, 0, kMaxPixels, base);
                else if (key == "scaleW")
                    toInt(value, 1, kMaxPixels, scaleW);
                else if (key == "scaleH")
                    toInt(value, 1, kMaxPixels, scaleH);
            });
        } else if (tag == "page") {
            long long id = -1;
            std::string_view file;
            forEachField(rest, [&](std::string_view key, std::string_view value) {
                if (key == "id")
                    toInt(value, 0, kMaxPages - 1, id);
                else if (key == "file")
                    file = value;
            });
            if (id < 0 || file.empty()) {
                ++badPageLines;
                continue;
            }
            // Pages may come in any order. Ids that are skipped leave empty names, which later
            // mark the page as missing; the id limit keeps this resize to kMaxPages entries.
            if (pages.size() <= static_cast<size_t>(id)) pages.resize(static_cast<size_t>(id) + 1);
            pages[static_cast<size_t>(id)] = std::string(file);
        } else if (tag == "info") {
            forEachField(rest, [&](std::string_view key, std::string_view value) {
                if (key == "face") face = std::string(value);
            });
        }
        // chars, kernings and anything unknown carry nothing we need.
    }

    if (!haveCommon) {
        error = "no common line";
        return false;
    }
    // These three are still 0 if absent or out of range. base is not required and stays 0 when
    // missing.
    if (lineHeight <= 0 || scaleW <= 0 || scaleH <= 0) {
        error = "lineHeight, scaleW and scaleH must be between 1 and 65535";
        return false;
    }
    if (pages.empty() || pages[0].empty()) {
        error = "no page 0";
        return false;
    }

    // Page files sit beside the font.
    const size_t slash = name.rfind('/');
    // Keeps the slash: "fonts/a.fnt" gives "fonts/", so page "a.png" becomes "fonts/a.png".
    const std::string directory = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    // Empty names must stay empty, or the missing-page test below would no longer recognise them.
    // Absolute paths are kept as they are.
    for (std::string& page : pages)
        if (!page.empty() && page.front() != '/') page = directory + page;

    out.m_iLineHeight = static_cast<int>(lineHeight);
    out.m_iBase = static_cast<int>(base);
    out.m_iScaleW = static_cast<int>(scaleW);
    out.m_iScaleH = static_cast<int>(scaleH);
    out.m_strFace = std::move(face);
    out.m_vPages = std::move(pages);
    // The table gets its full size at once because glyph() indexes it directly; the bitset tells
    // real entries from these blank ones.
    out.m_vFlatGlyphs.assign(kFlatGlyphs, FontGlyph());

    int dropped = 0;
    std::string firstProblem;
    // Counts every dropped glyph but keeps only the first reason, so a badly broken file still
    // gives a short warning.
    auto note = [&](std::string problem) {
        if (dropped++ == 0) firstProblem = std::move(problem);
    };
    for (const RawGlyph& g : rawGlyphs) {
        const std::string label = "char id=" + std::to_string(g.id);
        if (!g.badField.empty()) {
            note("a char with a bad " + std::string(g.badField));
            continue;
        }
        if (g.page >= out.pageCount() || out.m_vPages[static_cast<size_t>(g.page)].empty()) {
            note(label + " on a missing page");
            continue;
        }
        // The cell may touch the page edge but not cross it. With scaleW 256, x 250 and width 6
        // passes, while width 7 is dropped.
        if (g.x + g.width > scaleW || g.y + g.height > scaleH) {
            note(label + " outside the " + std::to_string(scaleW) + "x" + std::to_string(scaleH) + " page");
            continue;
        }
        FontGlyph glyph;
        glyph.x = static_cast<int>(g.x);
        glyph.y = static_cast<int>(g.y);
        glyph.width = static_cast<int>(g.width);
        glyph.height = static_cast<int>(g.height);
        glyph.xOffset = static_cast<int>(g.xOffset);
        glyph.yOffset = static_cast<int>(g.yOffset);
        glyph.xAdvance = static_cast<int>(g.xAdvance);
        glyph.page = static_cast<int>(g.page);
        const auto cp = static_cast<char32_t>(g.id);
        if (cp < kFlatGlyphs) {
            // A repeated id replaces the earlier glyph and must not be counted twice; the map
            // branch gets the same from insert_or_assign, whose second is true only for a new key.
            if (!out.m_bsFlatPresent.test(cp)) ++out.m_iGlyphCount;
            out.m_vFlatGlyphs[cp] = glyph;
            out.m_bsFlatPresent.set(cp);
        } else {
            if (out.m_mapGlyphs.insert_or_assign(cp, glyph).second) ++out.m_iGlyphCount;
        }
    }
    int droppedKernings = 0;
    for (const RawKerning& k : rawKernings) {
        if (k.bad) {
            ++droppedKernings;
            continue;
        }
        // Both code points fit in 32 bits, so the pair is a unique key. 'A' then 'V' (0x41, 0x56)
        // gives 0x4100000056. kerning() must build its key the same way.
        const std::uint64_t key = (static_cast<std::uint64_t>(k.first) << 32) | static_cast<std::uint64_t>(k.second);
        // The last line for a pair wins. Zero is stored as no entry, which kerning() reads as 0
        // anyway, so an amount of 0 has to erase any earlier one.
        if (k.amount != 0)
            out.m_mapKerning[key] = static_cast<int>(k.amount);
        else
            out.m_mapKerning.erase(key);
    }

    // A header without a single usable glyph is a failure, so the fields already filled in are
    // cleared again.
    if (out.m_iGlyphCount == 0) {
        error = dropped ? "no usable glyph (" + firstProblem + ")" : "no glyph";
        out = FontAtlas();
        return false;
    }
    if (dropped || droppedKernings || badPageLines) {
        warning = "dropped";
        if (dropped) warning += " " + std::to_string(dropped) + " glyph(s), first " + firstProblem + ";";
        if (droppedKernings) warning += " " + std::to_string(droppedKernings) + " bad kerning(s);";
        if (badPageLines) warning += " " + std::to_string(badPageLines) + " bad page line(s);";
        // Each part added above ends in ';', so the last character is always a surplus one.
        warning.pop_back();
    }
    return true;
}

namespace {

// Created on first use. The fonts live on the heap, so pointers given out stay valid while the map
// grows. No lock guards the map, so calls that use it must not overlap between threads.
std::unordered_map<std::string, std::unique_ptr<FontAtlas>>& fontCache() {
    static std::unordered_map<std::string, std::unique_ptr<FontAtlas>> s_cache;
    return s_cache;
}

}  // namespace

const FontAtlas* FontAtlas::get(const std::string& name) {
    auto& cache = fontCache();
    // A null entry is a remembered failure and is returned as such, without trying the file again.
    if (auto it = cache.find(name); it != cache.end()) return it->second.get();
    std::unique_ptr<FontAtlas>& slot = cache[name];  // stays null on failure: logged once only

    const std::string path = Resources::inst().fullPath(name);
    if (path.empty()) {
        logPrint(LogPriority::Warn, kDefaultLogTag, "Font not found: %s", name.c_str());
        return nullptr;
    }
    std::vector<std::uint8_t> bytes;
    if (!readWholeFile(path, bytes)) {
        logPrint(LogPriority::Warn, kDefaultLogTag, "Font could not be read: %s", path.c_str());
        return nullptr;
    }
    auto font = std::make_unique<FontAtlas>();
    std::string error, warning;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Passes the name as requested, not the full path, so page names stay relative to the search
    // paths too. parse copies the strings it keeps, so bytes can go when this function returns.
    if (!parse(text, name, *font, error, warning)) {
        logPrint(LogPriority::Warn, kDefaultLogTag, "Font %s is malformed: %s", path.c_str(), error.c_str());
        return nullptr;
    }
    if (!warning.empty()) logPrint(LogPriority::Warn, kDefaultLogTag, "Font %s: %s", path.c_str(), warning.c_str());
    slot = std::move(font);
    return slot.get();
}

// Destroys the fonts themselves: pointers obtained earlier from get(), and glyph pointers into
// those fonts, must not be used afterwards.
void FontAtlas::purgeCache() { fontCache().clear(); }

// Gives an empty name for a page out of range and also for an id the file skipped.
const std::string& FontAtlas::pageFile(int page) const {
    if (page < 0 || page >= pageCount()) return kEmpty;
    return m_vPages[static_cast<size_t>(page)];
}

// The result points into the font's own tables, so it lasts only as long as the font is neither
// destroyed nor parsed into again.
const FontGlyph* FontAtlas::glyph(char32_t codePoint) const {
    if (codePoint < kFlatGlyphs) return m_bsFlatPresent.test(codePoint) ? &m_vFlatGlyphs[codePoint] : nullptr;
    const auto it = m_mapGlyphs.find(codePoint);
    return it == m_mapGlyphs.end() ? nullptr : &it->second;
}

int FontAtlas::kerning(char32_t first, char32_t second) const {
    // Spares fonts without kerning a hash lookup per glyph.
    if (m_mapKerning.empty()) return 0;
    const auto it = m_mapKerning.find((static_cast<std::uint64_t>(first) << 32) | second);
    return it == m_mapKerning.end() ? 0 : it->second;
}

// The single layout loop behind layout and measure, so both always agree on the extent. Either
// output may be null, and a given one is cleared even if the text is empty.
TextExtent FontAtlas::run(std::string_view utf8, std::vector<GlyphQuad>* quads, std::vector<int>* lineWidths) const {
    if (quads) quads->clear();
    if (lineWidths) lineWidths->clear();
    TextExtent extent;
    // A line height of 0 means the font was never parsed; its flat table is then empty too.
    if (utf8.empty() || m_iLineHeight <= 0) return extent;

    // Wide pen: a long enough text must not overflow.
    long long penX = 0;
    long long widest = 0;
    int line = 0;
    char32_t previous = 0;
    bool havePrevious = false;
    // Negative kerning or advances can leave the pen left of the start; such a line counts as 0
    // wide.
    auto endLine = [&] {
        const long long width = std::max(0LL, penX);
        widest = std::max(widest, width);
        if (lineWidths) lineWidths->push_back(saturate(width));
    };
    size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t cp = decodeUtf8(utf8, pos);
        if (cp == U'\n') {
            endLine();
            penX = 0;
            // Stops one short of INT_MAX so that line + 1 below cannot overflow.
            if (line < INT_MAX - 1) ++line;
            // The first glyph of a line must not be kerned against the last one of the line above.
            havePrevious = false;
            continue;
        }
        const FontGlyph* g = glyph(cp);
        // previous is left alone, so the glyphs on either side of a missing one are kerned with
        // each other.
        if (!g) continue;
        // Kerning is applied before the quad is placed, so it shifts this glyph as well as those
        // after it. With the pen at 20, kerning -2, xOffset 1 and xAdvance 10, dstX is 19 and the
        // pen ends at 28.
        if (havePrevious) penX += kerning(previous, cp);
        if (quads && g->width > 0 && g->height > 0) {
            GlyphQuad& q = quads->emplace_back();
            q.codePoint = cp;
            q.page = g->page;
            q.srcX = g->x;
            q.srcY = g->y;
            q.srcWidth = g->width;
            q.srcHeight = g->height;
            q.dstX = saturate(penX + g->xOffset);
            q.dstY = saturate(static_cast<long long>(line) * m_iLineHeight + g->yOffset);
            q.line = line;
        }
        penX += g->xAdvance;
        previous = cp;
        havePrevious = true;
    }
    // The last line has no '\n' to close it. A text that ends in '\n' therefore gets one more,
    // empty line: "A\n" counts as two.
    endLine();
    extent.width = saturate(widest);
    extent.lineCount = line + 1;
    extent.height = saturate(static_cast<long long>(extent.lineCount) * m_iLineHeight);
    return extent;
}

TextExtent FontAtlas::layout(std::string_view utf8, std::vector<GlyphQuad>& out, std::vector<int>* lineWidths) const {
    return run(utf8, &out, lineWidths);
}

TextExtent FontAtlas::measure(std::string_view utf8) const { return run(utf8, nullptr, nullptr); }

}  // namespace qe
