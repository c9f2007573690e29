#pragma once
// The sixteen enemy looks and the frames each one shows. A type decides
// only the look; an enemy's numbers come from the game scene's template.

#include <string>
#include <vector>

#include "engine/Animation.h"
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

inline constexpr int kEnemyTypeCount = 16;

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
