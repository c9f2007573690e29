#pragma once
// Straight-line predictions for the autoplay bot. Nothing in the play field
// falls: without gravity the ball, the bullets and the power-ups move in
// straight lines until they meet something, so where they will cross the
// Blaster's line is plain geometry (with the walls folded in for the ball).

#include "engine/Geometry.h"

namespace app {

struct Crossing {
    bool found = false;
    float x = 0.0f;     // where the line is crossed (points)
    float time = 0.0f;  // seconds from now
};

// The play field's walls as the centre of a moving circle meets them:
// the window less the circle's radius.
struct Walls {
    float left = 0.0f;
    float right = 480.0f;
    float top = 320.0f;
};

// Where something at `position` moving at `velocity` (points per second)
// first crosses the horizontal line y = lineY from above, bouncing off the
// side walls and the top (mirror bounces, no loss). Not found when it moves
// only sideways, or would take longer than `horizon` seconds. Something
// already at or below the line crosses it at once, where it is.
Crossing predictCrossing(qe::Point position, qe::Point velocity, float lineY, const Walls& walls, float horizon);

// As predictCrossing without walls: a bullet or a diving ship flies on
// until it meets something.
Crossing predictStraightCrossing(qe::Point position, qe::Point velocity, float lineY, float horizon);

// x folded into [left, right] as a bouncing path folds it.
float foldIntoWalls(float x, float left, float right);

}  // namespace app
