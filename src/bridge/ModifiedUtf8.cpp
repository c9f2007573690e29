/*
 * Text is walked one sequence at a time, up to its zero terminator. isModifiedUtf8 stops at the
 * first sequence that doesn't fit, while toModifiedUtf8 copies what fits and rewrites the rest.
 * Both rely on modifiedSequenceLength, so they agree on what is valid.
 */
#include "bridge/ModifiedUtf8.h"

#include <cstdint>

namespace qov {
namespace {

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Length of the modified UTF-8 sequence at p, or 0 when it is not one.
int modifiedSequenceLength(const unsigned char* p) {
    const unsigned char lead = p[0];
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) {
        // A terminating zero is not a continuation byte, so a sequence cut off by the end of the
        // text is rejected before anything past the terminator is read.
        if (!isContinuation(p[1])) return 0;
        const std::uint32_t value = (lead & 0x1Fu) << 6 | (p[1] & 0x3Fu);
        // C0 80 is how modified UTF-8 writes U+0000; other short forms are overlong.
        return (value >= 0x80 || (lead == 0xC0 && p[1] == 0x80)) ? 2 : 0;
    }
    if ((lead & 0xF0) == 0xE0) {
        if (!isContinuation(p[1]) || !isContinuation(p[2])) return 0;
        // E2 82 AC gives 0x2000 | 0x80 | 0x2C = 0x20AC. Values below 0x800 are overlong and
        // rejected; surrogates D800 to DFFF are accepted, since modified UTF-8 encodes them this
        // way.
        const std::uint32_t value = (lead & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
        return value >= 0x800 ? 3 : 0;
    }
    return 0;
}

// A standard four-byte sequence at p: its code point, or 0 when it is not one.
std::uint32_t fourByteCodePoint(const unsigned char* p) {
    if ((p[0] & 0xF8) != 0xF0) return 0;
    if (!isContinuation(p[1]) || !isContinuation(p[2]) || !isContinuation(p[3])) return 0;
    const std::uint32_t value = (p[0] & 0x07u) << 18 | (p[1] & 0x3Fu) << 12 | (p[2] & 0x3Fu) << 6 | (p[3] & 0x3Fu);
    return (value >= 0x10000 && value <= 0x10FFFF) ? value : 0;
}

void appendThreeBytes(std::string& out, std::uint32_t unit) {
    out += static_cast<char>(0xE0 | (unit >> 12));
    out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (unit & 0x3F));
}

}  // namespace

bool isModifiedUtf8(const char* text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        const int length = modifiedSequenceLength(p);
        if (length == 0) return false;
        p += length;
    }
    return true;
}

std::string toModifiedUtf8(const char* text) {
    std::string out;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        if (const int length = modifiedSequenceLength(p)) {
            out.append(reinterpret_cast<const char*>(p), static_cast<size_t>(length));
            p += length;
        } else if (const std::uint32_t codePoint = fourByteCodePoint(p)) {
            // U+1F600 has offset 0xF600: the top ten bits, 0x3D, give D83D and the low ten, 0x200,
            // give DE00. Four input bytes become six.
            const std::uint32_t offset = codePoint - 0x10000;
            appendThreeBytes(out, 0xD800 + (offset >> 10));
            appendThreeBytes(out, 0xDC00 + (offset & 0x3FF));
            p += 4;
        } else {
            // Only one byte is skipped, so a valid character right after a bad byte survives: E2
            // 41 becomes U+FFFD followed by "A".
            appendThreeBytes(out, 0xFFFD);
            ++p;
        }
    }
    return out;
}

}  // namespace qov
