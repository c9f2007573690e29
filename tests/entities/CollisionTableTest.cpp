// Who meets whom: the pair list of the play field, checked against the
// filters and against real contacts in a stepped world.

#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <set>
#include <string>
#include <utility>

#include "entities/CollisionCategories.h"
#include "support/PlayfieldFixture.h"

using namespace qov;

namespace {

using K = FixtureKind;

const K kAll[] = {K::BottomWall, K::SideWall,    K::TopWall, K::EnemyWall, K::BlasterHull,
                  K::BlasterHit, K::BlasterGrab, K::Ball,    K::Enemy,     K::Projectile,
                  K::BallWeapon, K::LaserBolt,   K::PowerUp};

const char* nameOf(K k) {
    switch (k) {
        case K::BottomWall: return "bottom wall";
        case K::SideWall: return "side wall";
        case K::TopWall: return "top wall";
        case K::EnemyWall: return "enemy wall";
        case K::BlasterHull: return "hull";
        case K::BlasterHit: return "hit circle";
        case K::BlasterGrab: return "grab sensor";
        case K::Ball: return "ball";
        case K::Enemy: return "enemy";
        case K::Projectile: return "bullet";
        case K::BallWeapon: return "ball weapon";
        case K::LaserBolt: return "laser bolt";
        case K::PowerUp: return "power-up";
    }
    return "?";
}

// The pair list as the game's design states it, written out by hand (not
// derived from the masks). Walls: bottom and side walls together.
std::set<std::pair<K, K>> expectedPairs() {
    std::set<std::pair<K, K>> pairs;
    auto meet = [&](K a, K b) {
        pairs.insert({a, b});
        pairs.insert({b, a});
    };
    for (K wall : {K::BottomWall, K::SideWall}) {
        for (K other : {K::TopWall, K::BlasterHull, K::BlasterGrab, K::Ball, K::BallWeapon, K::LaserBolt, K::Projectile,
                        K::PowerUp, K::Enemy})
            meet(wall, other);
    }
    // Bottom and side walls share a category: their filters meet, but they
    // sit on the one static body and so never touch (see WorldBoundsTest).
    meet(K::BottomWall, K::SideWall);
    meet(K::BottomWall, K::BottomWall);
    meet(K::SideWall, K::SideWall);
    for (K other : {K::BlasterHull, K::BlasterGrab, K::Ball, K::BallWeapon, K::LaserBolt, K::Projectile, K::PowerUp})
        meet(K::TopWall, other);
    meet(K::TopWall, K::TopWall);  // there is only one; the filter allows it
    meet(K::EnemyWall, K::Enemy);
    meet(K::BlasterHull, K::Ball);
    meet(K::BlasterHull, K::PowerUp);
    meet(K::BlasterHull, K::BlasterHull);  // only one Blaster; the filter allows it
    meet(K::BlasterGrab, K::BlasterGrab);  // only one Blaster; the filter allows it
    meet(K::BlasterHit, K::Projectile);
    meet(K::BlasterHit, K::Enemy);
    meet(K::Ball, K::BallWeapon);
    meet(K::Ball, K::Projectile);
    meet(K::Ball, K::Enemy);
    meet(K::Ball, K::Ball);  // only one ball; the filter allows it
    meet(K::BallWeapon, K::BallWeapon);
    meet(K::LaserBolt, K::Enemy);
    meet(K::PowerUp, K::PowerUp);
    return pairs;
}

TEST(CollisionTable, CategoriesAndMasksAreTheTable) {
    struct Row {
        K kind;
        std::uint16_t category;
        std::uint16_t mask;
        bool sensor;
    };
    const Row rows[] = {
        {K::BottomWall, 0x0001, 0xFFFF, true},   {K::SideWall, 0x0001, 0xFFFF, false},
        {K::BlasterHull, 0x0002, 0xFDA7, false}, {K::Ball, 0x0004, 0xFFBF, false},
        {K::Enemy, 0x0008, 0xFFB5, false},       {K::Projectile, 0x0010, 0xFFA5, true},
        {K::TopWall, 0x0020, 0xFFF7, false},     {K::BlasterGrab, 0x0040, 0xFDE1, true},
        {K::BallWeapon, 0x0080, 0xFDA5, false},  {K::LaserBolt, 0x0080, 0xFD29, false},
        {K::PowerUp, 0x0100, 0xFD23, false},     {K::BlasterHit, 0x0200, 0x0018, false},
        {K::EnemyWall, 0x0400, 0x0008, false},
    };
    b2CircleShape shape;
    shape.m_radius = 1.0f;
    for (const Row& row : rows) {
        SCOPED_TRACE(nameOf(row.kind));
        const b2FixtureDef def = fixtureDefFor(row.kind, &shape);
        EXPECT_EQ(def.filter.categoryBits, row.category);
        EXPECT_EQ(def.filter.maskBits, row.mask);
        EXPECT_EQ(def.filter.groupIndex, 0);
        EXPECT_EQ(def.isSensor, row.sensor);
        EXPECT_EQ(def.shape, &shape);
        EXPECT_EQ(def.userData.pointer, 0u);
    }
}

TEST(CollisionTable, EveryPairOfFiltersMeetsAsListed) {
    const auto expected = expectedPairs();
    for (K a : kAll) {
        for (K b : kAll) {
            SCOPED_TRACE(std::string(nameOf(a)) + " / " + nameOf(b));
            EXPECT_EQ(filtersMeet(filterFor(a), filterFor(b)), expected.count({a, b}) == 1);
        }
    }
}

// Two overlapping dynamic boxes of each pair of kinds in a real world: the
// contact begins exactly when the pair list says they meet.
TEST(CollisionTable, RealContactsBeginAsListed) {
    const auto expected = expectedPairs();
    for (size_t i = 0; i < std::size(kAll); ++i) {
        for (size_t j = i; j < std::size(kAll); ++j) {
            const K a = kAll[i];
            const K b = kAll[j];
            SCOPED_TRACE(std::string(nameOf(a)) + " / " + nameOf(b));
            b2World world(b2Vec2(0.0f, 0.0f));
            pf::ContactCounter counter;
            world.SetContactListener(&counter);
            b2PolygonShape box;
            box.SetAsBox(0.5f, 0.5f);
            b2BodyDef bodyDef;
            bodyDef.type = b2_dynamicBody;
            b2Body* first = world.CreateBody(&bodyDef);
            bodyDef.position.Set(0.3f, 0.2f);
            b2Body* second = world.CreateBody(&bodyDef);
            const b2FixtureDef defA = fixtureDefFor(a, &box);
            const b2FixtureDef defB = fixtureDefFor(b, &box);
            b2Fixture* fa = first->CreateFixture(&defA);
            b2Fixture* fb = second->CreateFixture(&defB);
            world.Step(1.0f / 60.0f, 10, 10);
            EXPECT_EQ(counter.count(fa, fb), expected.count({a, b}) == 1 ? 1 : 0);
        }
    }
}

TEST(CollisionTable, CategoryBitsAreTestedAsBits) {
    b2World world(b2Vec2(0.0f, 0.0f));
    b2BodyDef bodyDef;
    b2Body* body = world.CreateBody(&bodyDef);
    b2CircleShape shape;
    shape.m_radius = 1.0f;
    b2FixtureDef def = fixtureDefFor(K::Ball, &shape);
    def.filter.categoryBits = kCat_Ball | kCat_Enemy;
    b2Fixture* fixture = body->CreateFixture(&def);
    EXPECT_TRUE(hasCategory(fixture, kCat_Ball));
    EXPECT_TRUE(hasCategory(fixture, kCat_Enemy));
    EXPECT_FALSE(hasCategory(fixture, kCat_World));
    EXPECT_FALSE(hasCategory(nullptr, kCat_Ball));
}

}  // namespace
