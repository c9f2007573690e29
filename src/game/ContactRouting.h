#pragma once
// Which game objects a recorded pair belongs to. A fixture's object is the
// user data of its body; its kind is its collision category bit. These only
// compare pointers and category bits.

#include <box2d/box2d.h>

#include "game/ContactListener.h"

namespace qov {

class Ball;
class Blaster;
class PhysicsEntity;

// True when the pair is exactly {a's main fixture, b's main fixture}.
bool CollisionBetween(PhysicsEntity* a, PhysicsEntity* b, contactData const& pair);
// The other fixture when one side is the ball's main fixture, else null.
b2Fixture* BallCollision(Ball* ball, contactData const& pair);
// The other fixture when one side is the Blaster's hull, else null.
b2Fixture* BlasterCollision(Blaster* blaster, contactData const& pair);
// The other fixture when one side is the Blaster's hit circle, else null.
b2Fixture* BlasterDamageCollision(Blaster* blaster, contactData const& pair);
// The enemy-bullet side of the pair (A tried first), else null.
b2Fixture* ProjectileCollision(contactData const& pair);
// A player weapon against an enemy: the enemy fixture, with the weapon
// fixture through `weapon` (A tried as the weapon side first); else null
// both ways.
b2Fixture* WeaponCollision(contactData const& pair, b2Fixture** weapon);
// The player-weapon side of the pair (A tried first), else null.
b2Fixture* WeaponCollision(contactData const& pair);
// A power-up against the top wall: the power-up fixture, else null.
b2Fixture* PowerUpCollisionWorld(contactData const& pair);

}  // namespace qov
