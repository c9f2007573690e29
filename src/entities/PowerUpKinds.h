#pragma once
// Everything that makes a kind of power-up, one row per type in type order:
// the pick-up's frame, the tuning value of the tag count that releases it,
// the weapon it gives, the achievement it unlocks, the name announced and
// the voice that says it. Every count of power-ups follows from this table.

#include <cstddef>
#include <iterator>

#include "config/AchievementId.h"
#include "config/GameGlobal.h"
#include "text/TextId.h"

namespace qov {

// The weapon a pick-up gives: a laser pattern's pool fired (and upgraded,
// for the faster Mox Zapper), or the Ghost Blaster's ball weapon.
struct PowerUpWeapon {
    enum class Kind { Laser, Ball };
    Kind kind;
    int pattern;  // the laser pool's pattern, 0 .. 2
    bool upgraded;

    static constexpr PowerUpWeapon laser(int pattern) { return {Kind::Laser, pattern, false}; }
    static constexpr PowerUpWeapon upgradedLaser(int pattern) { return {Kind::Laser, pattern, true}; }
    static constexpr PowerUpWeapon ball() { return {Kind::Ball, 0, false}; }
};

struct PowerUpKind {
    const char* frame;             // the pick-up's sprite frame, also its icon
    GInt GameGlobal::*releaseTag;  // the tag count that releases it
    PowerUpWeapon weapon;
    AchievementId achievement;
    TextId name;  // announced on pick-up
    const char* voice;
};

inline constexpr PowerUpKind kPowerUpKinds[] = {
    {"DART_PICKUP_1.png", &GameGlobal::kPowerUp1, PowerUpWeapon::laser(0), AchievementId::Zapper, TextId::Zapper,
     "Zapper_voc.ogg"},
    {"BULLETS_PICKUP_1.png", &GameGlobal::kPowerUp2, PowerUpWeapon::upgradedLaser(0), AchievementId::MoxZapper,
     TextId::MoxZapper, "Mox-Zapper_voc.ogg"},
    {"LASER_PICKUP_1.png", &GameGlobal::kPowerUp3, PowerUpWeapon::laser(1), AchievementId::Phaser, TextId::Phaser,
     "Phaser_voc.ogg"},
    {"SPREAD_PICKUP_1.png", &GameGlobal::kPowerUp4, PowerUpWeapon::laser(2), AchievementId::MasterBlaster,
     TextId::MasterBlaster, "Master-Blaster_voc.ogg"},
    {"MULTISPHERE_PICKUP_1.png", &GameGlobal::kPowerUp5, PowerUpWeapon::ball(), AchievementId::GhostBlaster,
     TextId::GhostBlaster, "Ghost_Blaster_voc.ogg"},
};

inline constexpr int kPowerUpKindCount = static_cast<int>(std::size(kPowerUpKinds));

// The row of a type, or nullptr for a number that is no type.
constexpr const PowerUpKind* powerUpKind(int type) {
    return type >= 0 && type < kPowerUpKindCount ? &kPowerUpKinds[type] : nullptr;
}

}  // namespace qov
