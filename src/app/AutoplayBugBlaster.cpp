// The bot's Bug Blaster play. The game starts a Bug Blaster when the ball is
// lost while a falling power-up is within reach of the Blaster's centre.
// Over the ship that reach ends a few points above the hull, so a power-up
// falling onto a ship that stands under it is in reach and not yet picked
// up for only about six frames: the ball must reach the bottom in one of
// them. Every frame the bot looks for a power-up whose frames take in the
// one at which the falling ball would be lost, where the ball can fall past
// a ship standing under that power-up; then it goes there and lets the ball
// go. A ball due too late is hurried: a ship that runs from a free ball
// makes the game pull the ball down after it. Everything the bot does is a
// drag of the finger, as in the rest of its play.

#include "app/AutoplayBugBlaster.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "app/Autoplay.h"
#include "entities/Ball.h"
#include "entities/Blaster.h"
#include "entities/PowerUp.h"
#include "game/GameView.h"
#include "game/PowerUpBoard.h"

using namespace qov;

namespace app {

namespace {

// The ship must be standing still under the power-up by then (s): the drag
// is a spring that takes a moment to settle.
constexpr float kSettleTime = 0.3f;
// The same for a short last move in, once the ball has passed (s).
constexpr float kLateSettleTime = 0.15f;
// Room kept between the falling ball and the hull's ends (points).
constexpr float kPassMargin = 4.0f;
// Moments looked at while the ball passes the hull's height.
constexpr int kPassSamples = 6;
// How far the ship may stand off the power-up's line at the end (points).
constexpr float kAcross = 2.0f;
// Within this (points, counting its speed over kLookAhead) the ship
// settles sooner.
constexpr float kNear = 20.0f;
constexpr float kLookAhead = 0.1f;
// The ship goes there at a dash, or unhurried when that is away from the
// ball (Autoplay's kDashSpeed and kCalmSpeed), and is counted on to travel
// at kBlasterSpeed or, unhurried, at this (points per second).
constexpr float kCalmTravelSpeed = 50.0f;
// The ship runs from the ball to hurry it down until it is due this few
// steps after the last good one (the ship's own run carries on a little
// after the finger stops), and needs this much room to run (points).
constexpr int kCoastSteps = 1;
constexpr float kHastenRoom = 60.0f;
// The run's speed: at least past the game's 2 m/s, and 2.5 m/s slower than
// the ball goes sideways (points per second).
constexpr float kLeastRun = 85.0f;
constexpr float kRunBelowBall = 80.0f;

}  // namespace

StepWindow bugBlasterWindow(const Blaster& blaster, const PowerUp& powerUp, float dt, float across) {
    StepWindow none;
    if (!powerUp.m_bActive || !powerUp.m_pBody || !powerUp.m_pBody->IsEnabled() || !(dt > 0.0f)) return none;
    const b2Vec2 fall = kPTM_Ratio * powerUp.m_pBody->GetLinearVelocity();
    if (fall.y > -1.0f || std::fabs(fall.x) > 0.5f) return none;
    // Heights over the Blaster's centre; the boxes include Box2D's skins,
    // so they touch when they overlap. One touching now is picked up at the
    // next look, which still counts.
    const float above = kPTM_Ratio * (powerUp.m_pBody->GetWorldCenter().y - blaster.m_pBody->GetWorldCenter().y);
    const float gap =
        kPTM_Ratio * (powerUp.m_pFixture->GetAABB(0).lowerBound.y - blaster.m_pFixture->GetAABB(0).upperBound.y);
    return reachWindow(above, above - gap, -fall.y * dt, kPTM_Ratio * std::sqrt(PowerUpBoard::kReach2), across);
}

int ballLossStep(const Ball& ball, qe::Size winSize, float dt, float horizon, Crossing& loss) {
    const b2Vec2 p = kPTM_Ratio * ball.m_pBody->GetPosition();
    const b2Vec2 v = kPTM_Ratio * ball.m_pBody->GetLinearVelocity();
    if (v.y >= 0.0f) return 0;  // only a falling ball's way down is plain
    // The bottom is an edge with Box2D's skin.
    const float radius = kPTM_Ratio * ball.m_pFixture->GetShape()->m_radius;
    const Walls walls{radius, winSize.width - radius, winSize.height - radius};
    loss = predictCrossing({p.x, p.y}, {v.x, v.y}, radius + kPTM_Ratio * b2_polygonRadius, walls, horizon);
    return loss.found ? lossStep(loss.time, dt) : 0;
}

bool Autoplay::playForBugBlaster(const GameView& game, float dt) {
    // One at a time: while one runs no power-up is released anyway.
    if (game.bugBlasterTime > 0.0f || !(dt > 0.0f)) return false;
    const Blaster* blaster = game.blaster;
    const Ball* ball = game.ball;
    const float width = game.winSize.width;
    const float height = game.winSize.height;
    const b2AABB hull = blaster->m_pFixture->GetAABB(0);
    const float hullTop = kPTM_Ratio * hull.upperBound.y;
    const float hullBottom = kPTM_Ratio * hull.lowerBound.y;
    const float hullHalf = kPTM_Ratio * 0.5f * (hull.upperBound.x - hull.lowerBound.x);
    const float radius = kPTM_Ratio * ball->m_pFixture->GetShape()->m_radius;
    const float shipX = kPTM_Ratio * blaster->m_pBody->GetPosition().x;
    const float shipSpeed = kPTM_Ratio * blaster->m_pBody->GetLinearVelocity().x;
    const b2Vec2 p = kPTM_Ratio * ball->m_pBody->GetPosition();
    const b2Vec2 v = kPTM_Ratio * ball->m_pBody->GetLinearVelocity();

    // When the falling ball would be lost, and where it passes the hull's
    // height.
    Crossing loss;
    const int lost = ballLossStep(*ball, game.winSize, dt, 4.0f, loss);
    if (lost == 0) return false;
    const Walls walls{radius, width - radius, height - radius};
    const Crossing overHull = predictCrossing({p.x, p.y}, {v.x, v.y}, hullTop + radius, walls, 4.0f);
    const Crossing underHull = predictCrossing({p.x, p.y}, {v.x, v.y}, hullBottom - radius, walls, 4.0f);

    // Away from the ball: the way the ship runs to hurry it, and the way it
    // must not go fast otherwise. The ship lags its finger, so this is
    // judged a moment ahead.
    const float away = p.x + v.x * kLookAhead > shipX + shipSpeed * kLookAhead ? -1.0f : 1.0f;
    enum class Plan { None, Stand, Hasten };
    Plan plan = Plan::None;
    float standX = 0.0f;  // where the ship goes now
    // Where the ball crosses the hull's height, as a span of x; empty once
    // it is below.
    const bool overHullAhead = overHull.found && overHull.time > 0.0f;
    const bool inBand = underHull.found && underHull.time > 0.0f;
    float low = 0.0f, high = -1.0f;
    if (inBand) {
        low = std::min(underHull.x, overHullAhead ? overHull.x : p.x);
        high = std::max(underHull.x, overHullAhead ? overHull.x : p.x);
    }
    const float pass = hullHalf + radius + kPassMargin;
    for (const PowerUp* powerUp : *game.powerUps) {
        if (!powerUp) continue;
        const StepWindow window = bugBlasterWindow(*blaster, *powerUp, dt, kAcross);
        if (window.last < window.first || lost < window.first) continue;
        // Over a place the ship can stand.
        const b2Vec2 at = kPTM_Ratio * powerUp->m_pBody->GetWorldCenter();
        if (at.x < hullHalf || at.x > width - hullHalf) continue;
        // The ball must fall past the hull's ends. If it comes down over
        // the power-up's place, the ship waits beside its path, on the side
        // it comes from (so that going in afterwards is toward the ball),
        // and goes in once the ball is below the hull.
        float wait = at.x;
        if (high >= low && at.x > low - pass && at.x < high + pass) {
            wait = v.x < 0.0f ? high + pass : low - pass;
            if (wait < hullHalf || wait > width - hullHalf) continue;
            const float late = static_cast<float>(lost) * dt - underHull.time;
            if (std::fabs(wait - at.x) / kBlasterSpeed + kLateSettleTime > late) continue;
        }
        // Going there away from the ball would hurry it too: unhurried then.
        const bool towardBall = (wait - shipX) * away <= 0.0f;
        const float travel = std::fabs(wait - shipX) / (towardBall ? kBlasterSpeed : kCalmTravelSpeed);
        if (inBand && travel > (overHullAhead ? overHull.time : 0.0f)) {
            // Still on its way while the ball passes: never under it.
            const float speed = towardBall ? kBlasterSpeed : kCalmTravelSpeed;
            const float from = overHullAhead ? overHull.time : 0.0f;
            const float fromX = overHullAhead ? overHull.x : p.x;
            bool meets = false;
            for (int i = 0; i <= kPassSamples && !meets; ++i) {
                const float share = static_cast<float>(i) / kPassSamples;
                const float t = from + (underHull.time - from) * share;
                const float ballX = fromX + (underHull.x - fromX) * share;
                const float ship = shipX + std::clamp(wait - shipX, -speed * t, speed * t);
                meets = std::fabs(ship - ballX) < pass;
            }
            if (meets) continue;
        }
        if (lost <= window.last + kCoastSteps) {
            // Nearly there, it settles sooner.
            const float settle =
                kSettleTime * std::min(1.0f, (std::fabs(wait - shipX) + std::fabs(shipSpeed) * kLookAhead) / kNear);
            if (wait == at.x && travel + settle > static_cast<float>(lost) * dt) continue;
            plan = Plan::Stand;
        } else {
            // Too late: hurry it, if the ship can come back in time and
            // coming back goes toward the ball.
            if (!towardBall && std::fabs(wait - shipX) > kAcross) continue;
            const float turn = shipX + away * kHastenRoom;
            if (turn < hullHalf || turn > width - hullHalf) continue;
            const float back = (std::fabs(wait - shipX) + kHastenRoom) / kBlasterSpeed;
            if (back + kSettleTime > static_cast<float>(window.first) * dt) continue;
            plan = Plan::Hasten;
        }
        standX = inBand ? wait : at.x;
        break;
    }
    if (plan == Plan::None) return false;

    m_bLettingGo = true;
    if (!m_bFingerDown) m_fCommandX = shipX;
    if (plan == Plan::Hasten) {
        // Not faster than the ball goes sideways less 2 m/s: only then does
        // the game pull it down rather than swing it after the ship.
        const float run = std::max(kLeastRun, std::fabs(v.x) - kRunBelowBall);
        if (!m_bFingerDown || (m_fCommandX - shipX) * away < 0.0f) m_fCommandX = shipX;
        m_fCommandX = std::clamp(m_fCommandX + away * run * dt, hullHalf, width - hullHalf);
    } else {
        const bool towardBall = (standX - shipX) * away <= 0.0f;
        const float speed = towardBall ? kDashSpeed : kCalmSpeed;
        m_fCommandX += std::clamp(standX - m_fCommandX, -speed * dt, speed * dt);
    }
    dragTo(game, m_fCommandX);
    return true;
}

}  // namespace app
