#pragma once
// The frame counts behind the bot's Bug Blaster play (AutoplayBugBlaster.cpp),
// read off the play field as it stands.

#include "app/AutoplayPath.h"
#include "engine/Geometry.h"

namespace qov {
class Ball;
class Blaster;
class PowerUp;
}  // namespace qov

namespace app {

// The steps at whose look a lost ball would start a Bug Blaster with
// `powerUp`, if the Blaster stood still under it (`across` points off its
// line). Empty unless the power-up is in play and falls straight down.
StepWindow bugBlasterWindow(const qov::Blaster& blaster, const qov::PowerUp& powerUp, float dt, float across);

// The step at whose look the free ball, falling on its present course past
// the Blaster, is lost; 0 when it is not falling or not within `horizon`
// seconds of the bottom. The result's time is in `loss`.
int ballLossStep(const qov::Ball& ball, qe::Size winSize, float dt, float horizon, Crossing& loss);

}  // namespace app
