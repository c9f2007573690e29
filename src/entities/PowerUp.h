#pragma once
// A pick-up released where an enemy was tagged: it drifts down, bounces off
// the walls and the Blaster's hull, and gives the player a weapon when the
// hull touches it. One of each type per game, parked and released again.

#include <box2d/box2d.h>

#include <array>
#include <string>

#include "engine/Node.h"
#include "entities/PhysicsEntity.h"
#include "entities/PowerUpKinds.h"

namespace qov {

class PowerUp : public PhysicsEntity {
public:
    enum ePowerUpTypes : int {
        kType_Dart = 0,
        kType_Bullets = 1,
        kType_Laser = 2,
        kType_Spread = 3,
        kType_MultiSphere = 4,
    };
    // One type per row of the kinds' table, named here in the same order.
    static constexpr int kTypeCount = kPowerUpKindCount;
    static_assert(kType_MultiSphere + 1 == kTypeCount, "a type for every row of kPowerUpKinds, and no more");

    // The frame name of each type.
    static constexpr std::array<const char*, kTypeCount> m_strNames = [] {
        std::array<const char*, kTypeCount> names{};
        for (int type = 0; type < kTypeCount; ++type) names[type] = kPowerUpKinds[type].frame;
        return names;
    }();
    // The frame name of `type` ("" for a type outside 0..4).
    static std::string GetFileForType(ePowerUpTypes type);

    PowerUp(ePowerUpTypes type, b2World* world, qe::Node* parent);
    ~PowerUp() override;

    // Releases it at `position` (metres; it enters the world on the next
    // tick), or parks it at once (position unused).
    void SetActive(bool on, b2Vec2 position);
    void tick(float dt) override;

    ePowerUpTypes m_eType;
    bool m_bActive = true;  // released and in play
};

}  // namespace qov
