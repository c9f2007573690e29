// The .fnt reader: FontAtlas::parse on the input, then the layout of a
// fixed text and of the input itself (as UTF-8) in the parsed font and in
// the shipped one, checked for consistency: every quad is a glyph of the
// font inside its page, the extent matches the lines, measure() agrees with
// layout(). decodeUtf8 is checked against a separate validator.

#include <algorithm>
#include <climits>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "engine/FontAtlas.h"
#include "engine/Resources.h"
#include "text/GameText.h"

using namespace qov;

namespace {

const qe::FontAtlas* g_pShipped = nullptr;

// Latin letters with accents, digits, a line break, and the pre-drawn words
// of the Korean and Chinese lists (code points 386 to 560).
const std::string& fixedText() {
    static const std::string text = [] {
        std::string t =
            "Quovana HIGH SCORES 0123456789\nTag x10! \xC3\x80\xC3\x89\xC3\x8E\xC3\x95\xC3\x9C "
            "\xC3\xA0\xC3\xA9\xC3\xAE\xC3\xB5\xC3\xBC\xC3\x9F\xC2\xBF\xC2\xA1\n\n";
        char bytes[4];
        for (unsigned cp = 386; cp <= 560; cp += 7)
            t.append(bytes, static_cast<size_t>(GameText::utf8_encode(cp, bytes)));
        return t;
    }();
    return text;
}

int saturated(long long value) { return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX)); }

void checkLayout(const qe::FontAtlas& font, std::string_view text) {
    std::vector<qe::GlyphQuad> quads;
    std::vector<int> lineWidths;
    const qe::TextExtent extent = font.layout(text, quads, &lineWidths);
    const qe::TextExtent measured = font.measure(text);
    QFUZZ_CHECK(extent.width == measured.width && extent.height == measured.height &&
                extent.lineCount == measured.lineCount);
    if (text.empty()) {
        QFUZZ_CHECK(extent.lineCount == 0 && extent.width == 0 && extent.height == 0 && quads.empty());
        return;
    }
    const long long lines = std::count(text.begin(), text.end(), '\n') + 1;
    QFUZZ_CHECK(extent.lineCount == saturated(lines));
    QFUZZ_CHECK(static_cast<long long>(lineWidths.size()) == lines);
    QFUZZ_CHECK(extent.height == saturated(lines * font.lineHeight()));
    QFUZZ_CHECK(extent.width == *std::max_element(lineWidths.begin(), lineWidths.end()));
    for (int width : lineWidths) QFUZZ_CHECK(width >= 0);
    QFUZZ_CHECK(quads.size() <= text.size());
    for (const qe::GlyphQuad& q : quads) {
        const qe::FontGlyph* g = font.glyph(q.codePoint);
        QFUZZ_CHECK(g != nullptr);
        QFUZZ_CHECK(q.srcX == g->x && q.srcY == g->y && q.srcWidth == g->width && q.srcHeight == g->height);
        QFUZZ_CHECK(q.srcWidth > 0 && q.srcHeight > 0 && q.srcX >= 0 && q.srcY >= 0);
        QFUZZ_CHECK(q.srcX + q.srcWidth <= font.scaleW() && q.srcY + q.srcHeight <= font.scaleH());
        QFUZZ_CHECK(q.page == g->page && !font.pageFile(q.page).empty());
        QFUZZ_CHECK(q.line >= 0 && q.line < extent.lineCount);
    }
}

void checkDecoder(std::string_view text) {
    std::string reencoded;
    char bytes[4];
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t before = pos;
        const char32_t cp = qe::decodeUtf8(text, pos);
        QFUZZ_CHECK(pos > before && pos - before <= 4 && pos <= text.size());
        QFUZZ_CHECK(cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF));
        const std::string_view consumed = text.substr(before, pos - before);
        // A replacement either stands for ill-formed bytes or is U+FFFD itself.
        if (cp == 0xFFFD)
            QFUZZ_CHECK(!qfuzz::isValidUtf8(consumed) || consumed == "\xEF\xBF\xBD");
        else
            QFUZZ_CHECK(qfuzz::isValidUtf8(consumed));
        reencoded.append(bytes, static_cast<std::size_t>(GameText::utf8_encode(cp, bytes)));
    }
    if (qfuzz::isValidUtf8(text)) QFUZZ_CHECK(reencoded == text);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qfuzz::quietLog();
    qe::Resources::inst().useDefaultSearchPaths("");
    g_pShipped = qe::FontAtlas::get("MoxaOnePage.fnt");
    if (!g_pShipped) std::fprintf(stderr, "MoxaOnePage.fnt not found: only the input's own font is laid out\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Laying out or decoding all of a 34 KB font file costs far more than
    // parsing it; the first 4 KB reach every path of both.
    const std::string_view head = text.substr(0, 4096);
    qe::FontAtlas font;
    std::string error, warning;
    const bool parsed = qe::FontAtlas::parse(text, "fonts/Fuzz.fnt", font, error, warning);
    if (parsed) {
        QFUZZ_CHECK(error.empty());
        QFUZZ_CHECK(font.lineHeight() >= 1 && font.scaleW() >= 1 && font.scaleH() >= 1);
        QFUZZ_CHECK(font.pageCount() >= 1 && font.pageCount() <= qe::FontAtlas::kMaxPages);
        QFUZZ_CHECK(!font.pageFile(0).empty());
        QFUZZ_CHECK(font.pageFile(-1).empty() && font.pageFile(font.pageCount()).empty());
        QFUZZ_CHECK(font.glyphCount() >= 1);
        checkLayout(font, fixedText());
        checkLayout(font, head);
        checkLayout(font, "");
    } else {
        QFUZZ_CHECK(!error.empty());
        QFUZZ_CHECK(font.pageCount() == 0 && font.glyphCount() == 0);
    }
    if (g_pShipped) checkLayout(*g_pShipped, head);
    checkDecoder(head);
    return 0;
}
