#include "server/Names.h"

#include <locale.h>
#include <wctype.h>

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

// Format characters: bidirectional embeddings, overrides and isolates,
// zero-width characters, the byte-order mark, and the like.
bool formatCharacter(char32_t c) {
    return c == 0xad || (c >= 0x600 && c <= 0x605) || c == 0x61c || c == 0x6dd || c == 0x70f || c == 0x180e ||
           (c >= 0x200b && c <= 0x200f) || (c >= 0x202a && c <= 0x202e) || (c >= 0x2060 && c <= 0x206f) ||
           c == 0xfeff || (c >= 0xfff9 && c <= 0xfffb) || (c >= 0xe0000 && c <= 0xe007f) ||
           (c >= 0xe000 && c <= 0xf8ff) || c >= 0xf0000;
}

bool allowedPunctuation(char32_t c) { return c < 0x80 && std::strchr(".,-_'!?&():+", static_cast<char>(c)) && c; }

locale_t unicodeLocale() {
    static locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return locale;
}

}  // namespace

std::optional<std::string> acceptName(const std::string& name) {
    std::vector<char32_t> points;
    if (!decode(name, points)) return std::nullopt;
    std::size_t begin = 0, end = points.size();
    while (begin < end && points[begin] == ' ') ++begin;
    while (end > begin && points[end - 1] == ' ') --end;
    if (end == begin || end - begin > kMaxCodePoints) return std::nullopt;
    const locale_t locale = unicodeLocale();
    if (!locale) return std::nullopt;
    for (std::size_t i = begin; i < end; ++i) {
        const char32_t c = points[i];
        if (c == ' ') {
            if (points[i - 1] == ' ') return std::nullopt;
            continue;
        }
        if (formatCharacter(c) || iswcntrl_l(static_cast<wint_t>(c), locale)) return std::nullopt;
        if (allowedPunctuation(c)) continue;
        if (!iswalnum_l(static_cast<wint_t>(c), locale)) return std::nullopt;
    }
    // Trimming removed only ASCII spaces, so the bytes of the rest are a slice.
    std::size_t lead = 0;
    while (lead < name.size() && name[lead] == ' ') ++lead;
    std::size_t tail = name.size();
    while (tail > lead && name[tail - 1] == ' ') --tail;
    return name.substr(lead, tail - lead);
}

}  // namespace qsrv
