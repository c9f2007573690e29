#include "entities/CollisionCategories.h"

#include <array>
#include <cstddef>

namespace qov {

namespace {

// Indexed by FixtureKind. Masks decide who meets whom; see the pair list in
// the tests (tests/entities/CollisionTableTest.cpp) for what they give.
constexpr std::array<FixtureKindInfo, kFixtureKindCount> kTable{{
    // category           mask    sensor  density friction restitution
    {kCat_World, 0xFFFF, true, 0.0f, 0.2f, 0.0f},             // BottomWall
    {kCat_World, 0xFFFF, false, 0.0f, 0.2f, 0.0f},            // SideWall
    {kCat_Top_Wall, 0xFFF7, false, 0.0f, 0.2f, 0.0f},         // TopWall
    {kCat_Enemy_Wall, 0x0008, false, 0.0f, 0.2f, 0.0f},       // EnemyWall
    {kCat_Blaster, 0xFDA7, false, 100.0f, 0.4f, 0.1f},        // BlasterHull
    {kCat_Blaster_Hit, 0x0018, false, 0.0f, 0.2f, 0.0f},      // BlasterHit
    {kCat_Blaster_Grab, 0xFDE1, true, 0.0f, 0.2f, 0.0f},      // BlasterGrab
    {kCat_Ball, 0xFFBF, false, 1.0f, 0.0f, 1.1f},             // Ball
    {kCat_Enemy, 0xFFB5, false, 1.0f, 0.4f, 0.1f},            // Enemy
    {kCat_Projectile, 0xFFA5, true, 5.0f, 0.4f, 0.1f},        // Projectile
    {kCat_Player_Weapon, 0xFDA5, false, 100.0f, 0.4f, 0.1f},  // BallWeapon
    {kCat_Player_Weapon, 0xFD29, false, 1.0f, 0.0f, 1.1f},    // LaserBolt
    {kCat_PowerUp, 0xFD23, false, 1.0f, 0.0f, 1.1f},          // PowerUp
}};

}  // namespace

const FixtureKindInfo& fixtureKindInfo(FixtureKind kind) { return kTable[static_cast<std::size_t>(kind)]; }

b2Filter filterFor(FixtureKind kind) {
    const FixtureKindInfo& info = fixtureKindInfo(kind);
    b2Filter filter;
    filter.categoryBits = info.m_uCategory;
    filter.maskBits = info.m_uMask;
    filter.groupIndex = 0;
    return filter;
}

b2FixtureDef fixtureDefFor(FixtureKind kind, const b2Shape* shape) {
    const FixtureKindInfo& info = fixtureKindInfo(kind);
    b2FixtureDef def;
    def.shape = shape;
    def.filter = filterFor(kind);
    def.isSensor = info.m_bSensor;
    def.density = info.m_fDensity;
    def.friction = info.m_fFriction;
    def.restitution = info.m_fRestitution;
    return def;
}

}  // namespace qov
