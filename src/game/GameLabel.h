#pragma once
// What the game scene's labels have in common: the one bitmap font they are
// set in, and the byte an opacity from the tuning file becomes.

#include <cstdint>
#include <string>

#include "engine/Geometry.h"

namespace qe {
class BitmapLabel;
class Node;
}  // namespace qe

namespace qov {

namespace game {

extern const char* const kLabelFont;

// A label in the game's font at `at` (points), a child of `parent` at `z`.
qe::BitmapLabel* addLabel(qe::Node* parent, const std::string& text, qe::Point at, int z);

// A tuning value clamped to 0 .. 255.
std::uint8_t opacityByte(int value);
std::uint8_t opacityByte(float value);

}  // namespace game

}  // namespace qov
