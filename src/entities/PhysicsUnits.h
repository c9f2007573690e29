#pragma once
// Physics units: the world is in metres at 32 window points ("pixels") per
// metre. Sprite rotation is in degrees clockwise, body angles in radians
// counter-clockwise, hence the sign in toSpriteRotation.

#include <box2d/box2d.h>

#include "engine/Geometry.h"

namespace qov {

// Window points per metre.
inline constexpr float kPTM_Ratio = 32.0f;
// 1 / kPTM_Ratio, exact in binary.
inline constexpr float kMetresPerPixel = 0.03125f;

inline constexpr float toMetres(float pixels) { return pixels * kMetresPerPixel; }
inline constexpr float toPixels(float metres) { return metres * kPTM_Ratio; }
inline b2Vec2 toMetres(const qe::Point& pixels) { return {toMetres(pixels.x), toMetres(pixels.y)}; }
inline qe::Point toPixels(const b2Vec2& metres) { return {toPixels(metres.x), toPixels(metres.y)}; }

// Body angle (radians, counter-clockwise) -> sprite rotation (degrees, clockwise).
inline constexpr float toSpriteRotation(float radians) { return -radians * 57.29578f; }

}  // namespace qov
