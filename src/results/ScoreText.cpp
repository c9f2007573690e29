/*
 * Writes a score as decimal digits grouped in threes, into a caller's buffer or, through that same
 * function, as a string.
 */
#include "results/ScoreText.h"

#include <cstdio>
#include <cstring>

#include "text/GameText.h"

namespace qov {

std::size_t formatScoreWithCommas(unsigned long long score, char* out, std::size_t size, const char* separator) {
    if (!out || size == 0) return 0;
    if (!separator) separator = GameText::sharedManager()->digitGroupSeparator();
    const std::size_t separatorLength = std::strlen(separator);
    char digits[24];
    const int count = std::snprintf(digits, sizeof digits, "%llu", score);
    std::size_t length = 0;
    // The test keeps one byte free for the terminator. For 1234567, count is 7, so separators go
    // in before i = 1 and i = 4.
    for (int i = 0; i < count && length + 1 < size; ++i) {
        // A separator before every group of three counted from the right;
        // whole or not at all.
        if (i > 0 && (count - i) % 3 == 0) {
            // Needs room for the separator, a digit after it and the terminator, so cut text never
            // ends in a separator.
            if (length + separatorLength + 1 >= size) break;
            std::memcpy(out + length, separator, separatorLength);
            length += separatorLength;
        }
        out[length++] = digits[i];
    }
    out[length] = '\0';
    return length;
}

std::string scoreWithCommas(unsigned long long score, const char* separator) {
    char text[kScoreTextSize];
    const std::size_t length = formatScoreWithCommas(score, text, sizeof text, separator);
    return std::string(text, length);
}

}  // namespace qov
