#pragma once
// Comparing drawn frames: a surface's pixels in rows, and the largest
// difference of one colour channel between two frames of one size.

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace qt {

inline std::vector<Uint32> surfacePixels(const SDL_Surface* s) {
    std::vector<Uint32> out;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        out.insert(out.end(), row, row + s->w);
    }
    return out;
}

// Over the three colour channels of 32-bit pixels (alpha left out).
inline int largestChannelDifference(const std::vector<Uint32>& a, const std::vector<Uint32>& b) {
    int worst = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        for (int shift : {0, 8, 16})
            worst = std::max(
                worst, std::abs(static_cast<int>((a[i] >> shift) & 255) - static_cast<int>((b[i] >> shift) & 255)));
    return worst;
}

}  // namespace qt
