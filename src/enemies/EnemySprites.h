#pragma once
// The table of enemy looks, one slot per ENEMY_TYPE, filled once when the
// game scene is built (the frames must already be in the sprite-frame
// cache).

#include <array>
#include <memory>
#include <string>

#include "enemies/EnemyTypeData.h"

namespace qov {

class EnemySprites {
public:
    EnemySprites() = default;
    EnemySprites(const EnemySprites&) = delete;
    EnemySprites& operator=(const EnemySprites&) = delete;

    // Fills the slot of `type` from the frames named after `baseName`. Does
    // nothing for a frame count of 0 or less, a type outside 0..15, or a
    // slot already filled (the first registration wins).
    void addType(ENEMY_TYPE type, const std::string& baseName, int frameCount);
    // The slot's record, or nullptr for a type outside 0..15 or an empty slot.
    EnemyTypeData* getDataForType(ENEMY_TYPE type) const;

    std::array<std::unique_ptr<EnemyTypeData>, kEnemyTypeCount> m_vTypes;
};

}  // namespace qov
