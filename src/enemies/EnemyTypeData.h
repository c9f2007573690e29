#pragma once
// The sixteen enemy looks and the frames each one shows. A type decides
// only the look; an enemy's numbers come from the game scene's template.

#include <iterator>
#include <string>
#include <vector>

#include "engine/Animation.h"
#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/SpriteFrame.h"

namespace qov {

enum ENEMY_TYPE : int {
    kBlue1 = 0,
    kBlue2,
    kBlue3,
    kBlue4,
    kGreen1,
    kGreen2,
    kGreen3,
    kGreen4,
    kYellow1,
    kYellow2,
    kYellow3,
    kYellow4,
    kRed1,
    kRed2,
    kRed3,
    kRed4,
};

// What each type is made of, by ENEMY_TYPE: the base of its frame names
// ("%s_0.png", "%s_Tagged_%d.png") and its colour family, which the play
// field's background takes while the enemies are of that type.
struct EnemyLook {
    const char* baseName;
    qe::Color3B family;
};

inline constexpr qe::Color3B kBlueFamily{0, 0, 255};
inline constexpr qe::Color3B kGreenFamily{0, 255, 0};
inline constexpr qe::Color3B kYellowFamily{255, 255, 0};
inline constexpr qe::Color3B kRedFamily{255, 0, 0};

inline constexpr EnemyLook kEnemyLooks[] = {
    {"32x32Blue_1_a", kBlueFamily},     {"32x32Blue_2_b", kBlueFamily},     {"32x32Blue_3_c", kBlueFamily},
    {"32x32Blue_4_d", kBlueFamily},     {"32x32Green_1_a", kGreenFamily},   {"32x32Green_2_b", kGreenFamily},
    {"32x32Green_3_c", kGreenFamily},   {"32x32Green_4_d", kGreenFamily},   {"32x32Yellow_1_a", kYellowFamily},
    {"32x32Yellow_2_b", kYellowFamily}, {"32x32Yellow_3_c", kYellowFamily}, {"32x32Yellow_4_d", kYellowFamily},
    {"32x32Red_1_a", kRedFamily},       {"32x32Red_2_b", kRedFamily},       {"32x32Red_3_c", kRedFamily},
    {"32x32Red_4_d", kRedFamily},
};

inline constexpr int kEnemyTypeCount = static_cast<int>(std::size(kEnemyLooks));
static_assert(kRed4 + 1 == kEnemyTypeCount, "a look for every ENEMY_TYPE, and no more");

// Frames of each type's tagged animation.
inline constexpr int kEnemyTaggedFrames = 5;

constexpr float kTaggedFrameDelay = 0.1f;  // seconds per frame of the tagged animation
constexpr const char* kTaggedAnimationName = "tagged";

// Owned by EnemySprites; enemies keep a plain pointer to the record of
// their type and never outlive it.
struct EnemyTypeData {
    // The normal frame ("%s_0.png"): one entry, or none when the cache has
    // no such frame.
    std::vector<qe::RefPtr<qe::SpriteFrame>> m_pFrames;
    // The tagged animation ("%s_Tagged_%d.png"), the frames the cache has,
    // in order.
    std::vector<qe::RefPtr<qe::SpriteFrame>> m_pTaggedFrames;
    // The frame an enemy's sprite is created from.
    std::string m_pFirstFrameName;
    // The tagged animation over m_pTaggedFrames (null without them), made
    // with the type and shared by every enemy of it: a tag makes none.
    qe::RefPtr<qe::Animation> m_pTaggedAnimation;
};

}  // namespace qov
