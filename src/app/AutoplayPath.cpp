#include "app/AutoplayPath.h"

#include <algorithm>
#include <cmath>

namespace app {

float foldIntoWalls(float x, float left, float right) {
    const float width = right - left;
    if (!(width > 0.0f)) return left;
    const float period = 2.0f * width;
    // fmod keeps the sign of x - left, hence the shift by a period below. With walls at 0 and 480
    // the period is 960: x = 500 reflects to 460, and x = -20 becomes 940, then 20.
    float u = std::fmod(x - left, period);
    if (u < 0.0f) u += period;
    if (u > width) u = period - u;
    return left + u;
}

Crossing predictCrossing(qe::Point position, qe::Point velocity, float lineY, const Walls& walls, float horizon) {
    Crossing crossing;
    if (position.y <= lineY) {
        crossing.found = true;
        crossing.x = foldIntoWalls(position.x, walls.left, walls.right);
        return crossing;
    }
    const float vy = velocity.y;
    if (std::fabs(vy) < 1e-3f) return crossing;
    float time = 0.0f;
    if (vy > 0.0f) {
        // Up to the top, then all the way down at the same speed.
        const float top = std::fmax(walls.top, position.y);
        time = (top - position.y) / vy + (top - lineY) / vy;
    } else {
        time = (position.y - lineY) / -vy;
    }
    if (!(time <= horizon)) return crossing;
    crossing.found = true;
    crossing.time = time;
    crossing.x = foldIntoWalls(position.x + velocity.x * time, walls.left, walls.right);
    return crossing;
}

Crossing predictStraightCrossing(qe::Point position, qe::Point velocity, float lineY, float horizon) {
    Crossing crossing;
    if (velocity.y >= -1e-3f || position.y < lineY) return crossing;
    const float time = (position.y - lineY) / -velocity.y;
    if (!(time <= horizon)) return crossing;
    crossing.found = true;
    crossing.time = time;
    crossing.x = position.x + velocity.x * time;
    return crossing;
}

StepWindow reachWindow(float height, float touchHeight, float fallPerStep, float reach, float across) {
    StepWindow window;
    if (!(fallPerStep > 0.0f) || !(std::fabs(across) < reach)) return window;
    // A hair inside both edges: the world's sums round differently.
    constexpr float kMargin = 0.05f;
    const float within = std::sqrt(reach * reach - across * across) - kMargin;
    // In reach at step k: height - k f < within. Not picked up before the
    // look of step k: at step 1 always; later, not touching after step k - 2.
    window.first = std::max(1, static_cast<int>(std::floor((height - within) / fallPerStep)) + 1);
    window.last = std::max(1, static_cast<int>(std::floor((height - touchHeight - kMargin) / fallPerStep)) + 2);
    // And not yet fallen out of reach below (one that went past the hull).
    window.last = std::min(window.last, static_cast<int>(std::ceil((height + within) / fallPerStep)) - 1);
    return window;
}

int lossStep(float seconds, float dt) {
    // On the line already: lost at the next look.
    if (!(dt > 0.0f) || !(seconds > 0.0f)) return 1;
    return static_cast<int>(std::floor(seconds / dt)) + 2;
}

}  // namespace app
