/*
 * Computes two wavering strands of points along the line from a to b and draws each on request.
 * CalculateSurround must run before the draw calls, which only transform the stored points. The
 * phase carries over between calculations, which makes the strands shimmer.
 */
#include "entities/TetherSurround.h"
#include "engine/Maths.h"

#include <cmath>

namespace qov {

namespace {

constexpr float kBehindSwing = 10.0f;  // pixels either side
constexpr float kInFrontSwing = 5.0f;  // pixels either side
constexpr float kPhaseStep = 0.01f;    // radians, times the point's index

}  // namespace

void TetherSurround::CalculateSurround(qe::Point a, qe::Point b, Blaster::eState state) {
    // The line is cut by height: from y 0 to 200 the step is 2, and the last of the 100 points
    // lies at 198, one step short of b.
    const float step = (b.y - a.y) / static_cast<float>(kPoints);
    const float dx = b.x - a.x;
    const float slope = dx != 0.0f ? (b.y - a.y) / dx : 0.0f;
    const float intercept = a.y - slope * a.x;

    float theta = m_fPhase;
    float y = a.y;
    for (int i = 0; i < kPoints; ++i) {
        const float s = qe::maths::sin(theta) * kBehindSwing;
        const float t = qe::maths::cos(theta) * kInFrontSwing;
        // Slope 0 stands for a vertical or a level tether: both stay on the Blaster's x.
        const float x = slope != 0.0f ? (y - intercept) / slope : a.x;
        m_aBehind[static_cast<size_t>(i)] = qe::Point(x + s, y);
        m_aInFront[static_cast<size_t>(i)] = qe::Point(x + t, y);
        // The phase step grows with the index, so the wiggle tightens towards b; one calculation
        // adds 0.01 * 4950 = 49.5 radians.
        theta += static_cast<float>(i) * kPhaseStep;
        if (i + 1 < kPoints) y += step;
    }
    m_fPhase = theta;
    m_eBlasterState = state;
}

void TetherSurround::DrawBehind(qe::Canvas& renderer, const qe::AffineTransform& world, float pointSize,
                                qe::Color4B colour) {
    drawStrand(m_aBehind, renderer, world, pointSize, colour);
}

void TetherSurround::DrawInFront(qe::Canvas& renderer, const qe::AffineTransform& world, float pointSize,
                                 qe::Color4B colour) {
    drawStrand(m_aInFront, renderer, world, pointSize, colour);
}

void TetherSurround::drawStrand(const std::array<qe::Point, kPoints>& strand, qe::Canvas& renderer,
                                const qe::AffineTransform& world, float pointSize, qe::Color4B colour) {
    // The strand itself stays in scene pixels; only the scratch copy is transformed.
    for (size_t i = 0; i < strand.size(); ++i) m_aScratch[i] = world.apply(strand[i]);
    renderer.drawPoints(m_aScratch.data(), kPoints, pointSize, colour);
}

}  // namespace qov
