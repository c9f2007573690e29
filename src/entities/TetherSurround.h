#pragma once
// The shimmering tether between the Blaster and the ball: two strands of
// 100 points along the straight line between them, wiggled sideways by a
// phase that grows with every calculation.

#include <array>

#include "engine/Canvas.h"
#include "engine/Geometry.h"
#include "entities/Blaster.h"

namespace qov {

class TetherSurround {
public:
    static constexpr int kPoints = 100;

    // a: the Blaster sprite's position, b: the ball sprite's (pixels).
    void CalculateSurround(qe::Point a, qe::Point b, Blaster::eState state);

    // Draw the strands from the game scene's draw: `world` is the scene's
    // transform to window points. The defaults are the plain drawing state
    // (1-point, opaque white).
    void DrawBehind(qe::Canvas& renderer, const qe::AffineTransform& world, float pointSize = 1.0f,
                    qe::Color4B colour = {255, 255, 255, 255});
    void DrawInFront(qe::Canvas& renderer, const qe::AffineTransform& world, float pointSize = 1.0f,
                     qe::Color4B colour = {255, 255, 255, 255});

    std::array<qe::Point, kPoints> m_aBehind{};   // the wide strand
    std::array<qe::Point, kPoints> m_aInFront{};  // the narrow strand
    float m_fPhase = 0.0f;                        // radians
    Blaster::eState m_eBlasterState = Blaster::kState_Idle;

private:
    void drawStrand(const std::array<qe::Point, kPoints>& strand, qe::Canvas& renderer,
                    const qe::AffineTransform& world, float pointSize, qe::Color4B colour);
    std::array<qe::Point, kPoints> m_aScratch{};  // window points, reused every draw
};

}  // namespace qov
