// The contact listener's list of touching pairs, and the routing functions
// that tell which game objects a pair belongs to.

#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <memory>
#include <vector>

#include "entities/CollisionCategories.h"
#include "game/ContactListener.h"
#include "game/ContactRouting.h"

using namespace qov;

namespace {

// A world of sensor boxes that report every overlap.
class Boxes {
public:
    Boxes() { world.SetContactListener(&listener); }
    // The listener is declared after the world and so is destroyed before it; the world has to
    // drop its raw pointer while both still stand.
    ~Boxes() { world.SetContactListener(nullptr); }

    // Each box is 1 wide, so centres 0.6 apart overlap by 0.4, while boxes at -0.6 and 0.6 are 1.2
    // apart and stay clear of each other. The bodies are dynamic because Box2D makes no contact
    // between two static ones, and without gravity they stay where they are put.
    b2Fixture* add(float x, uint16 category = 0x0001) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(x, 0.0f);
        b2Body* body = world.CreateBody(&def);
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        b2FixtureDef fixture;
        fixture.shape = &box;
        // A sensor reports an overlap but is not pushed out of it, so the positions a test chooses
        // hold through its steps.
        fixture.isSensor = true;
        fixture.filter.categoryBits = category;
        return body->CreateFixture(&fixture);
    }
    void step() { world.Step(1.0f / 60.0f, 10, 10); }
    // Box2D decides which fixture of a contact is A, so a pair counts in either order.
    bool has(b2Fixture* a, b2Fixture* b) const {
        for (const contactData& pair : listener.m_vContacts)
            if ((pair.m_pFixtureA == a && pair.m_pFixtureB == b) || (pair.m_pFixtureA == b && pair.m_pFixtureB == a))
                return true;
        return false;
    }

    b2World world{b2Vec2(0.0f, 0.0f)};
    ContactListener listener;
};

// The middle box a touches b and c, which do not touch each other, so one step records two pairs.
// Which comes first is left to Box2D: the test reads the order from the list and does not assume
// it.
TEST(ContactListener, KeepsTouchingPairsInTheOrderTheyBegan) {
    Boxes boxes;
    b2Fixture* a = boxes.add(0.0f);
    b2Fixture* b = boxes.add(0.6f);
    b2Fixture* c = boxes.add(-0.6f);
    boxes.step();
    ASSERT_EQ(boxes.listener.m_vContacts.size(), 2u);
    EXPECT_TRUE(boxes.has(a, b));
    EXPECT_TRUE(boxes.has(a, c));
    // A copy, since the list is about to shrink under any reference into it.
    const contactData second = boxes.listener.m_vContacts[1];

    // The first pair ends: the other stays, alone.
    const contactData first = boxes.listener.m_vContacts[0];
    // Whichever box is not a gets moved away; moving a would end both pairs at once.
    b2Fixture* firstOther = first.m_pFixtureA == a ? first.m_pFixtureB : first.m_pFixtureA;
    const float home = firstOther->GetBody()->GetPosition().x;
    firstOther->GetBody()->SetTransform(b2Vec2(10.0f, 0.0f), 0.0f);
    boxes.step();
    ASSERT_EQ(boxes.listener.m_vContacts.size(), 1u);
    EXPECT_EQ(boxes.listener.m_vContacts[0], second);

    // It begins again: appended at the end.
    firstOther->GetBody()->SetTransform(b2Vec2(home, 0.0f), 0.0f);
    boxes.step();
    ASSERT_EQ(boxes.listener.m_vContacts.size(), 2u);
    EXPECT_EQ(boxes.listener.m_vContacts[0], second);
    EXPECT_TRUE(boxes.has(a, firstOther));
}

TEST(ContactListener, EndRemovesOnlyTheFirstEqualPairAndIgnoresUnknownOnes) {
    Boxes boxes;
    boxes.add(0.0f);
    boxes.add(0.6f);
    boxes.step();
    ASSERT_EQ(boxes.listener.m_vContacts.size(), 1u);
    b2Contact* contact = boxes.world.GetContactList();
    ASSERT_NE(contact, nullptr);

    // This listener is set on no world, so only the direct calls below change its list.
    ContactListener listener;
    listener.EndContact(contact);  // not recorded: nothing happens
    EXPECT_TRUE(listener.m_vContacts.empty());
    listener.BeginContact(contact);
    listener.BeginContact(contact);
    // The list is now AB, BA, AB. Ending AB takes out the first entry and leaves BA, AB, which the
    // last two checks tell apart by their A fixtures.
    listener.m_vContacts.insert(listener.m_vContacts.begin() + 1,
                                contactData{contact->GetFixtureB(), contact->GetFixtureA()});
    listener.EndContact(contact);
    // The reversed pair is another value; one of the two equal ones is left.
    ASSERT_EQ(listener.m_vContacts.size(), 2u);
    EXPECT_EQ(listener.m_vContacts[0].m_pFixtureA, contact->GetFixtureB());
    EXPECT_EQ(listener.m_vContacts[1].m_pFixtureA, contact->GetFixtureA());
}

// The pairs are put together by hand and the world never steps, so it does not matter that all the
// boxes lie on one spot.
TEST(ContactRouting, CategoryFunctionsTryTheFirstFixtureFirst) {
    Boxes boxes;
    b2Fixture* world = boxes.add(0.0f, kCat_World);
    b2Fixture* top = boxes.add(0.0f, kCat_Top_Wall);
    b2Fixture* enemy = boxes.add(0.0f, kCat_Enemy);
    b2Fixture* bullet = boxes.add(0.0f, kCat_Projectile);
    b2Fixture* bullet2 = boxes.add(0.0f, kCat_Projectile);
    b2Fixture* weapon = boxes.add(0.0f, kCat_Player_Weapon);
    b2Fixture* weapon2 = boxes.add(0.0f, kCat_Player_Weapon);
    b2Fixture* powerUp = boxes.add(0.0f, kCat_PowerUp);
    // A fixture with several bits set counts for each of them.
    b2Fixture* mixed = boxes.add(0.0f, kCat_Enemy | kCat_Projectile);

    struct Case {
        b2Fixture* a;
        b2Fixture* b;
        b2Fixture* projectile;
        b2Fixture* anyWeapon;
        b2Fixture* weaponEnemy;
        b2Fixture* weaponOut;
        b2Fixture* powerUpTop;
    };
    // Two bullets or two weapons give the first of the pair. A weapon needs an enemy as partner
    // for the last overload to answer, and a power-up needs the top wall, not just any world
    // fixture.
    const Case cases[] = {
        {bullet, world, bullet, nullptr, nullptr, nullptr, nullptr},
        {world, bullet, bullet, nullptr, nullptr, nullptr, nullptr},
        {bullet, bullet2, bullet, nullptr, nullptr, nullptr, nullptr},
        {weapon, enemy, nullptr, weapon, enemy, weapon, nullptr},
        {enemy, weapon, nullptr, weapon, enemy, weapon, nullptr},
        {weapon, weapon2, nullptr, weapon, nullptr, nullptr, nullptr},
        {weapon, world, nullptr, weapon, nullptr, nullptr, nullptr},
        {powerUp, top, nullptr, nullptr, nullptr, nullptr, powerUp},
        {top, powerUp, nullptr, nullptr, nullptr, nullptr, powerUp},
        {powerUp, world, nullptr, nullptr, nullptr, nullptr, nullptr},
        {weapon, mixed, mixed, weapon, mixed, weapon, nullptr},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(row++);
        const contactData pair{c.a, c.b};
        EXPECT_EQ(ProjectileCollision(pair), c.projectile);
        EXPECT_EQ(WeaponCollision(pair), c.anyWeapon);
        // Starting from a fixture that is never the expected weapon shows that the function also
        // writes null when there is no match.
        b2Fixture* out = world;  // overwritten either way
        EXPECT_EQ(WeaponCollision(pair, &out), c.weaponEnemy);
        EXPECT_EQ(out, c.weaponOut);
        EXPECT_EQ(PowerUpCollisionWorld(pair), c.powerUpTop);
    }
}

}  // namespace
