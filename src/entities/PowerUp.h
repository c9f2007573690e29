#pragma once
// A pick-up released where an enemy was tagged: it drifts down, bounces off
// the walls and the Blaster's hull, and gives the player a weapon when the
// hull touches it. One of each type per game, parked and released again.

#include <box2d/box2d.h>

#include <string>

#include "engine/Node.h"
#include "entities/PhysicsEntity.h"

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
    static constexpr int kTypeCount = 5;

    // The frame name of each type.
    static const char* const m_strNames[kTypeCount];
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
