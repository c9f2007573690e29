/*
 * Turns a score into digits and copies them one by one into the caller's buffer, adding commas on
 * the way; the string version wraps this with a buffer on the stack.
 */
#include "results/ScoreText.h"

#include <cstdio>

namespace qov {

std::size_t formatScoreWithCommas(unsigned long long score, char* out, std::size_t size) {
    if (!out || size == 0) return 0;
    char digits[24];
    const int count = std::snprintf(digits, sizeof digits, "%llu", score);
    std::size_t length = 0;
    // One byte is kept back for the terminator: a buffer of 4 cuts 1234567 to "1,2".
    for (int i = 0; i < count && length + 1 < size; ++i) {
        // A comma before every group of three counted from the right.
        if (i > 0 && (count - i) % 3 == 0) {
            out[length++] = ',';
            if (length + 1 >= size) break;
        }
        out[length++] = digits[i];
    }
    out[length] = '\0';
    return length;
}

std::string scoreWithCommas(unsigned long long score) {
    char text[kScoreTextSize];
    const std::size_t length = formatScoreWithCommas(score, text, sizeof text);
    return std::string(text, length);
}

}  // namespace qov
