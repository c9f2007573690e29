// The entity base (sprite follows body, what the destructor takes away) and
// the walls of the play field.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "entities/PhysicsEntity.h"
#include "entities/WorldBounds.h"
#include "support/PlayfieldFixture.h"

using namespace qov;

namespace {

// A bare entity: a dynamic circle and a sprite, built the way subclasses do.
class Probe : public PhysicsEntity {
public:
    // Leaving out the sprite or the body makes the half-built entities that tick and the
    // destructor must cope with. The base constructor has to run first, because both branches use
    // the world and sprite owner it stores.
    Probe(b2World* world, qe::Node* parent, qe::Node* owner, bool withSprite, bool withBody, FixtureKind kind,
          b2Vec2 at = {5.0f, 5.0f}, float radius = 0.2f)
        : PhysicsEntity(world, parent, owner) {
        if (withSprite) {
            // The position (1, 2) in points is far from the default body at 5 m, which is 160
            // points, so a tick that moves the sprite shows at once.
            m_pSprite = placeSprite(qe::Sprite::createWithSpriteFrameName("SPHERE_0_10x10.png"), m_pSpriteOwner,
                                    {1.0f, 2.0f}, 0);
        }
        if (withBody) {
            // bodyDef also links the body to this entity: nothing else here sets user data, yet
            // fromBody finds the probe again.
            b2BodyDef def = bodyDef(b2_dynamicBody, at);
            m_pBody = m_pWorld->CreateBody(&def);
            b2CircleShape circle;
            circle.m_radius = radius;
            // CreateFixture clones the shape, so the circle may be a local. The kind decides what
            // the fixture collides with, which the wall tests rely on.
            const b2FixtureDef fixture = fixtureDefFor(kind, &circle);
            m_pFixture = m_pBody->CreateFixture(&fixture);
        }
    }
};

using PhysicsEntityTest = pf::PlayfieldTest;

// Exact comparison works here because 32 is a power of two: scaling by it changes only the
// exponent of these floats, so 0.03125 m is exactly 1 point.
TEST(PhysicsUnits, ConvertAt32PixelsPerMetre) {
    EXPECT_EQ(kPTM_Ratio, 32.0f);
    EXPECT_EQ(toMetres(64.0f), 2.0f);
    EXPECT_EQ(toPixels(0.03125f), 1.0f);
    const b2Vec2 m = toMetres(qe::Point(480.0f, 320.0f));
    EXPECT_EQ(m.x, 15.0f);
    EXPECT_EQ(m.y, 10.0f);
    EXPECT_EQ(toPixels(b2Vec2(1.5f, -3.125f)), qe::Point(48.0f, -100.0f));
}

TEST_F(PhysicsEntityTest, SpriteFollowsBodyOriginAndClockwiseAngle) {
    Probe probe(m_pWorld.get(), m_pScene, nullptr, true, true, FixtureKind::Ball);
    ASSERT_NE(probe.m_pSprite, nullptr);
    EXPECT_EQ(PhysicsEntity::fromBody(probe.m_pBody), &probe);
    // The fixture's own user data stays zero, so the entity behind a fixture is found by way of
    // its body.
    EXPECT_EQ(PhysicsEntity::fromFixture(probe.m_pFixture), &probe);
    EXPECT_EQ(probe.m_pFixture->GetUserData().pointer, 0u);

    // Box2D angles are counter-clockwise radians, sprite rotation is clockwise degrees. In the
    // first row 2 m * 32 gives x = 64, and a quarter turn of +pi/2 becomes -90.
    const struct {
        b2Vec2 at;
        float angle;
        qe::Point sprite;
        float rotation;
    } cases[] = {
        {{2.0f, 3.0f}, b2_pi / 2.0f, {64.0f, 96.0f}, -90.0f},
        {{0.5f, 0.25f}, -b2_pi / 4.0f, {16.0f, 8.0f}, 45.0f},
        {{7.5f, 5.0f}, 0.0f, {240.0f, 160.0f}, 0.0f},
    };
    for (const auto& c : cases) {
        // SetTransform moves the body without a world step, so the tick alone must bring the
        // sprite along.
        probe.m_pBody->SetTransform(c.at, c.angle);
        probe.tick(1.0f / 60.0f);
        EXPECT_FLOAT_EQ(probe.m_pSprite->position().x, c.sprite.x);
        EXPECT_FLOAT_EQ(probe.m_pSprite->position().y, c.sprite.y);
        EXPECT_NEAR(probe.m_pSprite->rotation(), c.rotation, 1e-3f);
    }
}

TEST_F(PhysicsEntityTest, OriginNotCentreOfMassIsFollowed) {
    Probe probe(m_pWorld.get(), m_pScene, nullptr, true, true, FixtureKind::Ball);
    // A second, off-centre fixture moves the centre of mass away from the origin.
    b2CircleShape offset;
    // With equal density the masses go as the squared radii, 0.04 to 0.25, so the common centre
    // lies about 0.25 * 2 / 0.29 = 1.72 m from the origin.
    offset.m_radius = 0.5f;
    offset.m_p.Set(2.0f, 0.0f);
    b2FixtureDef def = fixtureDefFor(FixtureKind::Ball, &offset);
    probe.m_pBody->CreateFixture(&def);
    probe.m_pBody->SetTransform(b2Vec2(1.0f, 1.0f), 0.0f);
    // Precondition of the check below: were the centre still close to the origin, following either
    // point would give the same answer.
    ASSERT_GT(probe.m_pBody->GetWorldCenter().x, 1.5f);
    probe.tick(0.0f);
    // The origin at 1 m gives 32 points; following the centre of mass would give about 87.
    EXPECT_FLOAT_EQ(probe.m_pSprite->position().x, 32.0f);
}

TEST_F(PhysicsEntityTest, MissingSpriteOrBodyIsLeftAlone) {
    {
        // Each probe lives in its own block, so the counts read after the brace show what its
        // destructor took away.
        Probe noBody(m_pWorld.get(), m_pScene, nullptr, true, false, FixtureKind::Ball);
        const qe::Point before = noBody.m_pSprite->position();
        noBody.tick(1.0f);
        EXPECT_EQ(noBody.m_pSprite->position(), before);
        EXPECT_EQ(addedToScene(), 1u);
    }
    EXPECT_EQ(addedToScene(), 0u);
    {
        Probe noSprite(m_pWorld.get(), m_pScene, nullptr, false, true, FixtureKind::Ball);
        noSprite.tick(1.0f);
        EXPECT_EQ(m_pWorld->GetBodyCount(), 1);
    }
    EXPECT_EQ(m_pWorld->GetBodyCount(), 0);
    // No parent: the sprite is not kept, so nothing points at a freed node.
    Probe orphan(m_pWorld.get(), nullptr, nullptr, true, false, FixtureKind::Ball);
    EXPECT_EQ(orphan.m_pSprite, nullptr);
}

TEST_F(PhysicsEntityTest, DestructorRemovesSpriteFromOwnerAndDestroysBodyWithJoints) {
    qe::Node* sheet = qe::Node::create();
    m_pScene->addChild(sheet);
    // Allocated by hand so that the test picks the moment of destruction and can look at the sheet
    // and the world afterwards.
    auto* probe = new Probe(m_pWorld.get(), m_pScene, sheet, true, true, FixtureKind::Ball);
    EXPECT_EQ(probe->m_pParent, m_pScene);
    EXPECT_EQ(probe->m_pSpriteOwner, sheet);
    ASSERT_EQ(sheet->children().size(), 1u);
    // This extra reference keeps the sprite alive past the delete; without it the parent and
    // action checks below would read a freed node.
    qe::RefPtr<qe::Sprite> sprite(probe->m_pSprite);
    sprite->runAction(qe::DelayTime::create(10.0f));
    EXPECT_EQ(sprite->numberOfRunningActions(), 1);

    // A default definition gives a static body at the world origin. It serves as the other end of
    // the joint and must outlive the probe.
    b2BodyDef groundDef;
    b2Body* ground = m_pWorld->CreateBody(&groundDef);
    b2DistanceJointDef jointDef;
    jointDef.Initialize(ground, probe->m_pBody, ground->GetPosition(), probe->m_pBody->GetPosition());
    m_pWorld->CreateJoint(&jointDef);
    ASSERT_EQ(m_pWorld->GetJointCount(), 1);

    delete probe;
    EXPECT_EQ(sheet->children().size(), 0u);
    EXPECT_EQ(sprite->parent(), nullptr);
    EXPECT_EQ(sprite->numberOfRunningActions(), 0);  // removed with clean-up
    // Only the ground is left. Box2D destroys the joints attached to a body together with it, so
    // any pointer kept to this joint would now dangle.
    EXPECT_EQ(m_pWorld->GetBodyCount(), 1);
    EXPECT_EQ(m_pWorld->GetJointCount(), 0);
}

// --- World bounds

class WorldBoundsTest : public pf::PlayfieldTest {
protected:
    // The base goes first, since it creates the world and the scene that the bounds are built on.
    void SetUp() override {
        pf::PlayfieldTest::SetUp();
        m_pBounds = std::make_unique<WorldBounds>(m_pWorld.get(), m_pScene);
        // The world keeps a bare pointer to the listener, so the counter has to exist for as long
        // as the world is stepped.
        m_pWorld->SetContactListener(&m_counter);
    }
    void TearDown() override { m_pBounds.reset(); }

    pf::ContactCounter m_counter;
    std::unique_ptr<WorldBounds> m_pBounds;
};

TEST_F(WorldBoundsTest, SixEdgesOnOneStaticBodyWithoutUserData) {
    b2Body* body = m_pBounds->m_pBody;
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetType(), b2_staticBody);
    EXPECT_EQ(PhysicsEntity::fromBody(body), nullptr);
    EXPECT_EQ(m_pBounds->m_pSprite, nullptr);
    int count = 0;
    // Walking the whole list, not just the named members, also catches a fixture that no member
    // points to.
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        ++count;
        EXPECT_EQ(f->GetType(), b2Shape::e_edge);
        EXPECT_EQ(f->GetUserData().pointer, 0u);
        EXPECT_FLOAT_EQ(f->GetFriction(), 0.2f);
        EXPECT_EQ(f->GetRestitution(), 0.0f);
        // Only the bottom edge, held in m_pFixture, is a sensor: it reports a touch but stops
        // nothing.
        EXPECT_EQ(f->IsSensor(), f == m_pBounds->m_pFixture);
    }
    EXPECT_EQ(count, 6);

    // Read from the tuning so the expected walls move with it. Each enemy wall is set in by half
    // the offset: an offset of 40 would put them at x = 20 and x = 460.
    const float e = GameGlobal::inst().kEnemy_Edge_Offset.m_fValue;
    const struct {
        b2Fixture* fixture;
        qe::Point from;
        qe::Point to;
        std::uint16_t category;
    } edges[] = {
        {m_pBounds->m_pFixture, {0, 0}, {480, 0}, kCat_World},
        {m_pBounds->m_pLeftWall, {0, 0}, {0, 320}, kCat_World},
        {m_pBounds->m_pRightWall, {480, 320}, {480, 0}, kCat_World},
        {m_pBounds->m_pTopWall, {0, 320}, {480, 320}, kCat_Top_Wall},
        {m_pBounds->m_pLeftEnemyWall, {e / 2, 0}, {e / 2, 320}, kCat_Enemy_Wall},
        {m_pBounds->m_pRightEnemyWall, {480 - e / 2, 0}, {480 - e / 2, 320}, kCat_Enemy_Wall},
    };
    for (const auto& edge : edges) {
        ASSERT_NE(edge.fixture, nullptr);
        const auto* shape = static_cast<const b2EdgeShape*>(edge.fixture->GetShape());
        // Two-sided edges collide from either side, so the order of the end points does not
        // matter; the right wall runs from top to bottom.
        EXPECT_FALSE(shape->m_oneSided);
        EXPECT_FLOAT_EQ(shape->m_vertex1.x * 32.0f, edge.from.x);
        EXPECT_FLOAT_EQ(shape->m_vertex1.y * 32.0f, edge.from.y);
        EXPECT_FLOAT_EQ(shape->m_vertex2.x * 32.0f, edge.to.x);
        EXPECT_FLOAT_EQ(shape->m_vertex2.y * 32.0f, edge.to.y);
        EXPECT_EQ(edge.fixture->GetFilterData().categoryBits, edge.category);
    }
}

TEST_F(WorldBoundsTest, BallFallsThroughTheBottomAndIsReported) {
    // One second at 5 m/s takes the ball from y = 1 to about -4. With no gravity and no response
    // from the sensor the speed must come out unchanged, and one crossing counts as one contact.
    Probe ball(m_pWorld.get(), m_pScene, nullptr, false, true, FixtureKind::Ball, {7.5f, 1.0f}, 0.15f);
    ball.m_pBody->SetLinearVelocity(b2Vec2(0.0f, -5.0f));
    stepWorld(60);
    EXPECT_LT(ball.m_pBody->GetPosition().y, -3.0f);
    EXPECT_NEAR(ball.m_pBody->GetLinearVelocity().y, -5.0f, 1e-4f);
    EXPECT_EQ(m_counter.count(ball.m_pFixture, m_pBounds->m_pFixture), 1);
}

TEST_F(WorldBoundsTest, BallIsStoppedAtTheSidesAndTheTop) {
    const struct {
        b2Vec2 velocity;
        b2Fixture* wall;
    } cases[] = {
        {{-6.0f, 0.0f}, m_pBounds->m_pLeftWall},
        {{6.0f, 0.0f}, m_pBounds->m_pRightWall},
        {{0.0f, 6.0f}, m_pBounds->m_pTopWall},
    };
    // The side walls are reached after (7.5 - 0.15) / 6 = 1.2 s and the top after about 0.8 s, so
    // 120 steps cover the impact and some time after it.
    for (const auto& c : cases) {
        Probe ball(m_pWorld.get(), m_pScene, nullptr, false, true, FixtureKind::Ball, {7.5f, 5.0f}, 0.15f);
        ball.m_pBody->SetLinearVelocity(c.velocity);
        bool stayedInside = true;
        for (int i = 0; i < 120; ++i) {
            stepWorld();
            const b2Vec2 p = ball.m_pBody->GetPosition();
            // There is no lower limit on y because the bottom is open.
            stayedInside = stayedInside && p.x > 0.0f && p.x < 15.0f && p.y < 10.0f;
        }
        EXPECT_TRUE(stayedInside);
        // The counter keeps the contacts of earlier balls, and a new fixture may reuse an old
        // address. The count still holds because each case asks about a different wall.
        EXPECT_GE(m_counter.count(ball.m_pFixture, c.wall), 1);
    }
}

TEST_F(WorldBoundsTest, EnemiesKeepOffTheEdgesButPassTheTop) {
    const float e = GameGlobal::inst().kEnemy_Edge_Offset.m_fValue;
    const float left = toMetres(e / 2.0f);
    const float right = toMetres(480.0f - e / 2.0f);
    // Unhindered, 8 m/s for two seconds would cover 16 m, more than the whole 15 m width, so
    // staying between the limits means a wall stopped the enemy.
    for (float vx : {-8.0f, 8.0f}) {
        Probe enemy(m_pWorld.get(), m_pScene, nullptr, false, true, FixtureKind::Enemy, {7.5f, 5.0f}, 0.3f);
        enemy.m_pBody->SetLinearVelocity(b2Vec2(vx, 0.0f));
        for (int i = 0; i < 120; ++i) {
            stepWorld();
            const float x = enemy.m_pBody->GetPosition().x;
            ASSERT_GT(x, left);
            ASSERT_LT(x, right);
        }
    }
    // From y = 9 an enemy at 6 m/s is near 15 after one second, well beyond the top wall at 10.
    Probe enemy(m_pWorld.get(), m_pScene, nullptr, false, true, FixtureKind::Enemy, {7.5f, 9.0f}, 0.3f);
    enemy.m_pBody->SetLinearVelocity(b2Vec2(0.0f, 6.0f));
    stepWorld(60);
    EXPECT_GT(enemy.m_pBody->GetPosition().y, 12.0f);
    // The collision filter rejects the pair before a contact begins, so the count is zero and not
    // merely a touch without effect.
    EXPECT_EQ(m_counter.count(enemy.m_pFixture, m_pBounds->m_pTopWall), 0);
}

}  // namespace
