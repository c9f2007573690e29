#pragma once
// One laser bolt: fired from its owner's body at the Blaster's height with
// the impulse of its type, parked again when it strikes something.

#include <box2d/box2d.h>

#include "engine/Geometry.h"
#include "engine/Node.h"
#include "entities/Weapon.h"

namespace qov {

class LaserBlastWeapon : public Weapon {
public:
    // Where a bolt starts relative to its owner and the impulse it gets.
    enum eType : int {
        kLaser_Tip_Right = 0,
        kLaser_Tip_Left = 1,
        kLaser_Centre_Right = 2,
        kLaser_Centre_Left = 3,
        kLaser_Spread_Right = 4,
        kLaser_Spread_Left = 5,
    };

    struct Launch {
        float m_fHalfWidths;  // x offset in owner half-widths
        float m_fOffset;      // further x offset, metres
        b2Vec2 m_vImpulse;    // newton-seconds
    };
    // The start offset and impulse of a type (any unknown type starts
    // straight above the owner with (0, 2)).
    static Launch LaunchFor(eType type);

    LaserBlastWeapon(int index, eType type, PhysicsEntity* owner, b2World* world, qe::Node* parent,
                     Weapon::eSource source);

    // Fires the bolt (on) or parks it where it is (off).
    void SetActive(bool on) override;
    void SetColour(const qe::Color3B& colour);
    void tick(float dt) override;
    LaserBlastWeapon* IsLaser() override { return this; }

    PhysicsEntity* m_pOwner;  // not owned
    eType m_eType;
};

}  // namespace qov
