#pragma once
// Scores as the player reads them: decimal digits with a comma before every
// group of three from the right (1234567 shows as 1,234,567).

#include <cstddef>
#include <string>

namespace qov {

// Enough for the largest unsigned 64-bit score with its commas and the end.
inline constexpr std::size_t kScoreTextSize = 27;

// Writes the grouped digits and a terminator into `out` (of `size` bytes,
// at least kScoreTextSize for any score; shorter buffers get a cut but
// terminated text). Returns the length written. No allocation, so it can
// run on the frame path.
std::size_t formatScoreWithCommas(unsigned long long score, char* out, std::size_t size);

std::string scoreWithCommas(unsigned long long score);

}  // namespace qov
