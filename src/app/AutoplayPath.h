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

// Frame counts for the Bug Blaster play, in steps of the world from now
// (step 1 is the next frame's). The world finds a new touch at the start of
// a step, from where things stood after the one before, and the game looks
// at what touched after the step: the ball that first lies on the bottom
// after step s is lost at the look of step s + 1, and a power-up first on
// the hull after step j - 1 is picked up at the look of step j (and only
// switched off after it).
struct StepWindow {
    int first = 1;
    int last = 0;  // empty when last < first
    bool contains(int step) const { return step >= first && step <= last; }
};

// The steps at whose look a lost ball would find a power-up, falling
// straight down `fallPerStep` points a step, within `reach` of the
// Blaster's centre and not yet picked up. Heights are of the power-up's
// centre over the Blaster's centre (points): `height` now, `touchHeight`
// where it comes to touch the hull; `across` is its offset to the side.
StepWindow reachWindow(float height, float touchHeight, float fallPerStep, float reach, float across);

// The step at whose look the ball is lost when it reaches the bottom's
// touching line `seconds` from now (a crossing of predictCrossing), with
// steps of `dt`.
int lossStep(float seconds, float dt);

}  // namespace app
