/*
 * Fills the table of on-screen texts and converts between code points and UTF-8. readLanguageFile
 * picks the source by file name: a built-in list, or a file whose lines are split and converted
 * one by one. Either way entries are appended in id order, and GetText finds them by position. The
 * digit separator is set only after a language has been added, so a failed read leaves the
 * previous one in place.
 */
#include "text/GameText.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "text/BuiltInTexts.h"

namespace qov {

GameText* GameText::sharedManager() {
    static GameText s_instance;
    qe::logPrint(qe::LogPriority::Verbose, qe::kDefaultLogTag, "Returning GameText pointer.");
    return &s_instance;
}

GameText::GameText() { qe::log("Initialising GameText."); }

const char* GameText::GetText(int id) const {
    // The sign is tested before the cast, which would turn a negative id into a huge index. Id 1
    // is entry 0.
    if (id <= 0 || static_cast<std::size_t>(id) > m_vTexts.size()) return "";
    return m_vTexts[static_cast<std::size_t>(id) - 1].c_str();
}

namespace {

// Counted from the file name's language code.
const char* separatorOf(const char* name) {
    struct Grouping {
        const char* file;
        const char* separator;
    };
    // Names are compared whole, so a path in front of the name would miss and give the comma. The
    // strings are literals, so the returned pointer can be kept in m_pDigitSeparator.
    static constexpr Grouping kGroupings[] = {
        {"GameText_ge.txt", "."},
        {"GameText_it.txt", "."},
        {"GameText_sp.txt", "."},
        {"GameText_fr.txt", "\xC2\xA0"},  // U+00A0
    };
    for (const Grouping& g : kGroupings)
        if (std::strcmp(name, g.file) == 0) return g.separator;
    return ",";
}

}  // namespace

bool GameText::readLanguageFile(const char* name) {
    // strcmp must not get a null pointer; the empty name matches neither built-in list and goes on
    // to the resources.
    if (!name) name = "";
    qe::log("Processing GameText: %s", name);

    if (std::strcmp(name, "GameText_ko.txt") == 0) {
        qe::log("Building Korean Text List");
        AddBuiltInList(kKoreanTexts);
        m_pDigitSeparator = separatorOf(name);
        return true;
    }
    if (std::strcmp(name, "GameText_ch.txt") == 0) {
        qe::log("Building Chinese Text List");
        AddBuiltInList(kChineseTexts);
        m_pDigitSeparator = separatorOf(name);
        return true;
    }

    qe::log("Reading GameText file: %s", name);
    const std::vector<std::uint8_t> data = qe::Resources::inst().readFile(name);
    if (data.empty()) {
        qe::log("Failed to open GameText file");
        return false;
    }
    AddLanguageData(data.data(), data.size());
    m_pDigitSeparator = separatorOf(name);
    return true;
}

// One text per LF-separated line, ISO 8859-1 (a byte is its own code
// point). The last byte of every line is dropped: the files end their
// lines with CR LF, and a final line without LF loses its last byte too.
void GameText::AddLanguageData(const unsigned char* data, std::size_t size) {
    wchar_t line[kMaxLineLength + 1];
    std::size_t start = 0;
    while (start < size) {
        const unsigned char* begin = data + start;
        const auto* feed = static_cast<const unsigned char*>(std::memchr(begin, '\n', size - start));
        // For "Start" CR LF the feed is at offset 6, so length is 6, five characters are kept and
        // start moves on by 7. A blank line still adds an empty text, which keeps later ids in
        // step.
        const std::size_t length = feed ? static_cast<std::size_t>(feed - begin) : size - start;
        // Longer lines are cut at kMaxLineLength characters.
        const std::size_t kept = std::min(length > 0 ? length - 1 : 0, kMaxLineLength);
        for (std::size_t i = 0; i < kept; ++i) line[i] = static_cast<wchar_t>(begin[i]);
        line[kept] = L'\0';
        m_vTexts.push_back(to_utf8(line));
        start += length + 1;
    }
}

void GameText::AddBuiltInList(const BuiltInText* list) {
    for (std::size_t i = 0; i < kBuiltInTextCount; ++i) {
        if (list[i].m_code != 0)
            AddStringCode(list[i].m_code);
        else
            m_vTexts.emplace_back(list[i].m_strText ? list[i].m_strText : "");
    }
}

void GameText::AddStringCode(wchar_t code) {
    const wchar_t text[2] = {code, L'\0'};
    m_vTexts.push_back(to_utf8(text));
}

std::string GameText::to_utf8(const wchar_t* text) {
    std::string out;
    if (!text) return out;
    char bytes[4];
    for (; *text != L'\0'; ++text)
        out.append(bytes, static_cast<std::size_t>(utf8_encode(static_cast<unsigned>(*text), bytes)));
    return out;
}

// The lead byte tells the length and each further byte carries six bits. U+00A0 takes two: 0xC0 |
// 2 gives C2, 0x80 | 0x20 gives A0. A null out writes nothing and returns 0.
int GameText::utf8_encode(unsigned codepoint, char* out) {
    if (!out) return 0;
    auto put = [out](int index, unsigned value) { out[index] = static_cast<char>(value); };
    if (codepoint < 0x80) {
        put(0, codepoint);
        return 1;
    }
    if (codepoint < 0x800) {
        put(0, 0xC0 | (codepoint >> 6));
        put(1, 0x80 | (codepoint & 0x3F));
        return 2;
    }
    if (codepoint < 0x10000) {
        put(0, 0xE0 | (codepoint >> 12));
        put(1, 0x80 | ((codepoint >> 6) & 0x3F));
        put(2, 0x80 | (codepoint & 0x3F));
        return 3;
    }
    if (codepoint <= 0x10FFFF) {
        put(0, 0xF0 | (codepoint >> 18));
        put(1, 0x80 | ((codepoint >> 12) & 0x3F));
        put(2, 0x80 | ((codepoint >> 6) & 0x3F));
        put(3, 0x80 | (codepoint & 0x3F));
        return 4;
    }
    // U+FFFD lies in the three-byte range, so this calls itself just once.
    return utf8_encode(0xFFFD, out);
}

int GameText::utf8_chsize(const char* p) {
    if (!p) return 0;
    const auto lead = static_cast<unsigned char>(*p);
    // A stray continuation byte (80 to BF) counts as a sequence of one, so a caller stepping
    // through damaged text still moves forward.
    if (lead < 0xC0) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    if (lead < 0xF8) return 4;
    if (lead < 0xFC) return 5;
    return 6;
}

unsigned GameText::utf8_decode(const char* p, int* size) {
    // What the lead and continuation marker bits add up to, by length.
    static constexpr std::uint32_t kOffsets[6] = {0, 0x3080, 0xE2080, 0x3C82080, 0xFA082080u, 0x82082080u};
    if (!p) {
        if (size) *size = 0;
        return 0;
    }
    const int length = utf8_chsize(p);
    std::uint32_t codepoint = 0;
    for (int i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(p[i]);
        // Only a zero after the lead byte means a cut sequence. At the terminator itself the
        // result is code point 0 with size 1, so a caller has to stop there.
        if (i > 0 && byte == 0) {
            if (size) *size = i;
            return 0xFFFD;
        }
        codepoint = (codepoint << 6) + byte;  // wraps for 6-byte sequences, as the offsets expect
    }
    if (size) *size = length;
    // Removes all marker bits at once. For C6 AC the sum is (0xC6 << 6) + 0xAC = 0x322C, and minus
    // 0x3080 that is 0x1AC, or 428.
    return codepoint - kOffsets[length - 1];
}

}  // namespace qov
