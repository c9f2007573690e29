#pragma once
// The collision categories and masks of every fixture in the play field.
// Contact routing tells a fixture's kind by its category bit alone, so
// every fixture must be made through fixtureDefFor (or one of the named
// helpers below) and never by filling a filter by hand.

#include <box2d/box2d.h>

#include <cstdint>

namespace qov {

inline constexpr std::uint16_t kCat_World = 0x0001;    // bottom, left and right walls
inline constexpr std::uint16_t kCat_Blaster = 0x0002;  // Blaster hull
inline constexpr std::uint16_t kCat_Ball = 0x0004;
inline constexpr std::uint16_t kCat_Enemy = 0x0008;
inline constexpr std::uint16_t kCat_Projectile = 0x0010;  // enemy bullet
inline constexpr std::uint16_t kCat_Top_Wall = 0x0020;
inline constexpr std::uint16_t kCat_Blaster_Grab = 0x0040;   // touch test for dragging
inline constexpr std::uint16_t kCat_Player_Weapon = 0x0080;  // ball weapons and laser bolts
inline constexpr std::uint16_t kCat_PowerUp = 0x0100;
inline constexpr std::uint16_t kCat_Blaster_Hit = 0x0200;  // what bullets and enemies hit
inline constexpr std::uint16_t kCat_Enemy_Wall = 0x0400;   // keeps enemies off the side edges

// Every kind of fixture the game makes.
enum class FixtureKind {
    BottomWall,
    SideWall,
    TopWall,
    EnemyWall,
    BlasterHull,
    BlasterHit,
    BlasterGrab,
    Ball,
    Enemy,
    Projectile,
    BallWeapon,
    LaserBolt,
    PowerUp,
};
inline constexpr int kFixtureKindCount = 13;

// One row of the table: filter, sensor flag and material.
struct FixtureKindInfo {
    std::uint16_t m_uCategory;
    std::uint16_t m_uMask;
    bool m_bSensor;
    float m_fDensity;  // kg / m^2
    float m_fFriction;
    float m_fRestitution;
};

const FixtureKindInfo& fixtureKindInfo(FixtureKind kind);

// The filter of a kind (group index 0).
b2Filter filterFor(FixtureKind kind);
// A fixture definition of the kind for the shape: filter, sensor flag,
// density, friction and restitution from the table; no user data.
b2FixtureDef fixtureDefFor(FixtureKind kind, const b2Shape* shape);

// Named helpers, one per kind, for readability at the call site.
inline b2FixtureDef bottomWallFixtureDef(const b2Shape* s) { return fixtureDefFor(FixtureKind::BottomWall, s); }
inline b2FixtureDef sideWallFixtureDef(const b2Shape* s) { return fixtureDefFor(FixtureKind::SideWall, s); }
inline b2FixtureDef topWallFixtureDef(const b2Shape* s) { return fixtureDefFor(FixtureKind::TopWall, s); }
inline b2FixtureDef enemyWallFixtureDef(const b2Shape* s) { return fixtureDefFor(FixtureKind::EnemyWall, s); }
inline b2FixtureDef blasterHullFixtureDef(const b2Shape* s) { return fixtureDefFor(FixtureKind::BlasterHull, s); }
inline b2FixtureDef blasterHitFixtureDef(const b2Shape* s) { return fixtureDefFor(FixtureKind::BlasterHit, s); }
inline b2FixtureDef blasterGrabFixtureDef(const b2Shape* s) { return fixtureDefFor(FixtureKind::BlasterGrab, s); }
inline b2FixtureDef ballFixtureDef(const b2Shape* s) { return fixtureDefFor(FixtureKind::Ball, s); }
inline b2FixtureDef enemyFixtureDef(const b2Shape* s) { return fixtureDefFor(FixtureKind::Enemy, s); }
inline b2FixtureDef projectileFixtureDef(const b2Shape* s) { return fixtureDefFor(FixtureKind::Projectile, s); }
inline b2FixtureDef ballWeaponFixtureDef(const b2Shape* s) { return fixtureDefFor(FixtureKind::BallWeapon, s); }
inline b2FixtureDef laserBoltFixtureDef(const b2Shape* s) { return fixtureDefFor(FixtureKind::LaserBolt, s); }
inline b2FixtureDef powerUpFixtureDef(const b2Shape* s) { return fixtureDefFor(FixtureKind::PowerUp, s); }

// The standard test both ways: each mask holds the other's category.
inline bool filtersMeet(const b2Filter& a, const b2Filter& b) {
    return (a.maskBits & b.categoryBits) != 0 && (b.maskBits & a.categoryBits) != 0;
}
// True when the fixture's category holds the bit (categories are tested as
// bits, never by equality).
inline bool hasCategory(const b2Fixture* fixture, std::uint16_t category) {
    return fixture && (fixture->GetFilterData().categoryBits & category) != 0;
}

}  // namespace qov
