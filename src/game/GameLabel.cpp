/*
 * Places the game's text labels and converts opacities.
 */
#include "game/GameLabel.h"

#include "engine/BitmapLabel.h"

namespace qov {

namespace game {

const char* const kLabelFont = "MoxaOnePage.fnt";

qe::BitmapLabel* addLabel(qe::Node* parent, const std::string& text, qe::Point at, int z) {
    qe::BitmapLabel* label = qe::BitmapLabel::create(text, kLabelFont);
    label->setPosition(at);
    parent->addChild(label, z);
    return label;
}

// Clamping comes before the cast, which would otherwise wrap: 300 gives 255, not 44. The float
// form first drops the fraction, so 127.9 gives 127.
std::uint8_t opacityByte(int value) { return static_cast<std::uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value)); }
std::uint8_t opacityByte(float value) { return opacityByte(static_cast<int>(value)); }

}  // namespace game

}  // namespace qov
