#include "server/Names.h"

#include <unicode/uchar.h>

#include <cstring>
#include <vector>

namespace qsrv {

namespace {

constexpr std::size_t kMaxCodePoints = 16;

// Decodes strict UTF-8 (no overlong forms, no surrogates); false if invalid.
bool decode(const std::string& in, std::vector<char32_t>& out) {
    for (std::size_t i = 0; i < in.size();) {
        const auto b = static_cast<unsigned char>(in[i]);
        int extra = 0;
        char32_t c = 0, min = 0;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xe0) == 0xc0) {
            extra = 1, c = b & 0x1f, min = 0x80;
        } else if ((b & 0xf0) == 0xe0) {
            extra = 2, c = b & 0x0f, min = 0x800;
        } else if ((b & 0xf8) == 0xf0) {
            extra = 3, c = b & 0x07, min = 0x10000;
        } else {
            return false;
        }
        if (i + static_cast<std::size_t>(extra) >= in.size()) return false;  // cut short
        for (int k = 1; k <= extra; ++k) {
            const auto n = static_cast<unsigned char>(in[i + static_cast<std::size_t>(k)]);
            if ((n & 0xc0) != 0x80) return false;
            c = (c << 6) | (n & 0x3f);
        }
        if (c < min || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff)) return false;
        out.push_back(c);
        i += 1 + static_cast<std::size_t>(extra);
    }
    return true;
}

bool allowedPunctuation(char32_t c) { return c < 0x80 && c && std::strchr(".,-_'!?&():+", static_cast<char>(c)); }

enum class Kind { Letter, Mark, Digit, Space, Punctuation, Other };

// By the character's Unicode category (ICU): letters of every script, the
// marks that belong to them (accents, vowel signs, viramas), decimal digits.
// Control, format (bidirectional embeddings and overrides, zero-width
// characters), private-use and unassigned code points are Other.
Kind kindOf(char32_t c) {
    if (c == ' ') return Kind::Space;
    if (allowedPunctuation(c)) return Kind::Punctuation;
    switch (u_charType(static_cast<UChar32>(c))) {
        case U_UPPERCASE_LETTER:
        case U_LOWERCASE_LETTER:
        case U_TITLECASE_LETTER:
        case U_MODIFIER_LETTER:
        case U_OTHER_LETTER: return Kind::Letter;
        case U_NON_SPACING_MARK:
        case U_ENCLOSING_MARK:
        case U_COMBINING_SPACING_MARK: return Kind::Mark;
        case U_DECIMAL_DIGIT_NUMBER: return Kind::Digit;
        default: return Kind::Other;
    }
}

}  // namespace

std::optional<std::string> acceptName(const std::string& name) {
    std::vector<char32_t> points;
    if (!decode(name, points)) return std::nullopt;
    std::size_t begin = 0, end = points.size();
    while (begin < end && points[begin] == ' ') ++begin;
    while (end > begin && points[end - 1] == ' ') --end;
    if (end == begin || end - begin > kMaxCodePoints) return std::nullopt;
    for (std::size_t i = begin; i < end; ++i) {
        switch (kindOf(points[i])) {
            case Kind::Letter:
            case Kind::Digit:
            case Kind::Punctuation: break;
            case Kind::Space:
                if (points[i - 1] == ' ') return std::nullopt;
                break;
            case Kind::Mark:  // only on a letter (or after another mark on one)
                if (i == begin || (kindOf(points[i - 1]) != Kind::Letter && kindOf(points[i - 1]) != Kind::Mark))
                    return std::nullopt;
                break;
            case Kind::Other: return std::nullopt;
        }
    }
    // Trimming removed only ASCII spaces, so the bytes of the rest are a slice.
    std::size_t lead = 0;
    while (lead < name.size() && name[lead] == ' ') ++lead;
    std::size_t tail = name.size();
    while (tail > lead && name[tail - 1] == ' ') --tail;
    return name.substr(lead, tail - lead);
}

}  // namespace qsrv
