/*
 * Tests one recorded contact pair for a given kind of hit and hands back the fixture the caller
 * needs. The ball and Blaster functions compare fixture pointers through otherSide(), while the
 * projectile, weapon and power-up functions test category bits. Box2D may report the two fixtures
 * in either order, so each test tries both sides. No state is kept between calls, and a null
 * result means no match.
 */
#include "game/ContactRouting.h"

#include "entities/Ball.h"
#include "entities/Blaster.h"
#include "entities/CollisionCategories.h"

namespace qov {

namespace {
// The other side when one side of the pair is `mine`.
b2Fixture* otherSide(const b2Fixture* mine, contactData const& pair) {
    // Without this test a null `mine` would match an empty side of the pair.
    if (!mine) return nullptr;
    if (pair.m_pFixtureA == mine) return pair.m_pFixtureB;
    if (pair.m_pFixtureB == mine) return pair.m_pFixtureA;
    return nullptr;
}
}  // namespace

bool CollisionBetween(PhysicsEntity* a, PhysicsEntity* b, contactData const& pair) {
    if (!a || !b) return false;
    return (pair.m_pFixtureA == a->m_pFixture && pair.m_pFixtureB == b->m_pFixture) ||
           (pair.m_pFixtureA == b->m_pFixture && pair.m_pFixtureB == a->m_pFixture);
}

b2Fixture* BallCollision(Ball* ball, contactData const& pair) {
    return ball ? otherSide(ball->m_pFixture, pair) : nullptr;
}

b2Fixture* BlasterCollision(Blaster* blaster, contactData const& pair) {
    return blaster ? otherSide(blaster->m_pFixture, pair) : nullptr;
}

b2Fixture* BlasterDamageCollision(Blaster* blaster, contactData const& pair) {
    return blaster ? otherSide(blaster->m_pHitFixture, pair) : nullptr;
}

b2Fixture* ProjectileCollision(contactData const& pair) {
    if (hasCategory(pair.m_pFixtureA, kCat_Projectile)) return pair.m_pFixtureA;
    if (hasCategory(pair.m_pFixtureB, kCat_Projectile)) return pair.m_pFixtureB;
    return nullptr;
}

b2Fixture* WeaponCollision(contactData const& pair, b2Fixture** weapon) {
    b2Fixture* a = pair.m_pFixtureA;
    b2Fixture* b = pair.m_pFixtureB;
    if (hasCategory(a, kCat_Player_Weapon) && hasCategory(b, kCat_Enemy)) {
        if (weapon) *weapon = a;
        return b;
    }
    // With the enemy as A and the weapon as B, A is returned and B goes out through `weapon`.
    if (hasCategory(b, kCat_Player_Weapon) && hasCategory(a, kCat_Enemy)) {
        if (weapon) *weapon = b;
        return a;
    }
    // Cleared on a miss, so the caller's pointer does not keep a fixture from an earlier pair.
    if (weapon) *weapon = nullptr;
    return nullptr;
}

// Unlike the overload above it ignores what the other side is, so a weapon touching something
// other than an enemy matches too.
b2Fixture* WeaponCollision(contactData const& pair) {
    if (hasCategory(pair.m_pFixtureA, kCat_Player_Weapon)) return pair.m_pFixtureA;
    if (hasCategory(pair.m_pFixtureB, kCat_Player_Weapon)) return pair.m_pFixtureB;
    return nullptr;
}

b2Fixture* PowerUpCollisionWorld(contactData const& pair) {
    b2Fixture* a = pair.m_pFixtureA;
    b2Fixture* b = pair.m_pFixtureB;
    if (hasCategory(a, kCat_PowerUp) && hasCategory(b, kCat_Top_Wall)) return a;
    if (hasCategory(b, kCat_PowerUp) && hasCategory(a, kCat_Top_Wall)) return b;
    return nullptr;
}

}  // namespace qov
