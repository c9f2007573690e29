#pragma once
// Scores as the player reads them: decimal digits with a separator before
// every group of three from the right, as the chosen language writes it
// (1234567 shows as 1,234,567 in English, 1.234.567 in German).

#include <cstddef>
#include <string>

namespace qov {

// Enough for the largest unsigned 64-bit score with its six separators of
// up to two bytes each and the end.
inline constexpr std::size_t kScoreTextSize = 33;

// Writes the grouped digits and a terminator into `out` (of `size` bytes,
// at least kScoreTextSize for any score; shorter buffers get a cut but
// terminated text). Returns the length written. No allocation, so it can
// run on the frame path.
// `separator` null: the chosen language's (GameText).
std::size_t formatScoreWithCommas(unsigned long long score, char* out, std::size_t size,
                                  const char* separator = nullptr);

std::string scoreWithCommas(unsigned long long score, const char* separator = nullptr);

}  // namespace qov
