// The ball (body, speed cap, lightning) and the tether between it and the
// Blaster.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/Director.h"
#include "engine/Maths.h"
#include "entities/Ball.h"
#include "entities/TetherSurround.h"
#include "entities/WorldBounds.h"
#include "support/PlayfieldFixture.h"

using namespace qov;

namespace {

using BallTest = pf::PlayfieldTest;

TEST_F(BallTest, BuildsAFrictionlessBouncyCircleAtTheDockingPoint) {
    Ball ball(m_pWorld.get(), m_pScene);
    ASSERT_NE(ball.m_pSprite, nullptr);
    EXPECT_EQ(ball.m_pSprite->position(), qe::Point(240.0f, 105.0f));
    EXPECT_EQ(ball.m_pSprite->tag(), 1);
    EXPECT_EQ(ball.m_pSprite->zOrder(), 18);
    EXPECT_EQ(ball.m_pSprite->numberOfRunningActions(), 1);
    ASSERT_NE(ball.m_pLightningSprite, nullptr);
    EXPECT_EQ(ball.m_pLightningSprite->zOrder(), 11);
    EXPECT_EQ(ball.m_pLightningSprite->position(), ball.m_pSprite->position());

    b2Body* body = ball.m_pBody;
    EXPECT_EQ(PhysicsEntity::fromBody(body), &ball);
    EXPECT_EQ(body->GetType(), b2_dynamicBody);
    EXPECT_TRUE(body->IsFixedRotation());
    EXPECT_FALSE(body->IsBullet());
    EXPECT_FLOAT_EQ(body->GetPosition().x, 7.5f);
    EXPECT_FLOAT_EQ(body->GetPosition().y, 105.0f / 32.0f);
    const b2Fixture* f = ball.m_pFixture;
    EXPECT_EQ(f->GetShape()->GetType(), b2Shape::e_circle);
    EXPECT_FLOAT_EQ(f->GetShape()->m_radius, 5.0f / 32.0f);  // half of a 10-point sprite
    EXPECT_FLOAT_EQ(f->GetDensity(), 1.0f);
    EXPECT_EQ(f->GetFriction(), 0.0f);
    EXPECT_FLOAT_EQ(f->GetRestitution(), 1.1f);
    EXPECT_EQ(f->GetFilterData().categoryBits, kCat_Ball);
    EXPECT_EQ(f->GetFilterData().maskBits, 0xFFBF);
}

TEST_F(BallTest, SpeedIsCappedInItsDirection) {
    pf::TuningGuard cap(GameGlobal::inst().Max_Ball_Speed, 8.0f);
    Ball ball(m_pWorld.get(), m_pScene);
    const struct {
        b2Vec2 v;
        float expectedSpeed;
    } cases[] = {{{6.0f, 8.0f}, 8.0f}, {{-8.0f, -6.0f}, 8.0f}, {{4.74f, 6.32f}, 7.9f}};
    for (const auto& c : cases) {
        ball.m_pBody->SetLinearVelocity(c.v);
        ball.m_pBody->SetLinearDamping(3.0f);
        ball.tick(kStep);
        const b2Vec2 v = ball.m_pBody->GetLinearVelocity();
        EXPECT_NEAR(v.Length(), c.expectedSpeed, 1e-3f);
        EXPECT_NEAR(v.x * c.v.y - v.y * c.v.x, 0.0f, 1e-4f);  // same direction
        EXPECT_GT(v.x * c.v.x + v.y * c.v.y, 0.0f);
        if (c.v.Length() <= 8.0f) {
            EXPECT_EQ(ball.m_pBody->GetLinearDamping(), 0.0f);
        }
    }
}

// A free ball keeps a least speed, a least share of it up or down, and
// beside a side wall (within 30 px: no enemy goes there) a least share
// sideways; what it lacks comes back in its own direction, or, for a
// component a wall has stopped, toward the middle of the field (240, 160).
// Ordinary flight is not touched.
TEST_F(BallTest, FreeBallKeepsMovingOnBothAxes) {
    pf::TuningGuard cap(GameGlobal::inst().Max_Ball_Speed, 8.0f);
    pf::TuningGuard edge(GameGlobal::inst().kEnemy_Edge_Offset, 60.0f);
    const float sx = Ball::kMinHorizontalShare;
    const float sy = Ball::kMinVerticalShare;
    const float v0 = Ball::kMinSpeed;
    const auto rest = [](float share, float speed) { return std::sqrt(1.0f - share * share) * speed; };
    const struct {
        const char* what;
        qe::Point at;  // pixels
        b2Vec2 v;
        b2Vec2 expected;
    } cases[] = {
        {"in flight", {240, 200}, {6.0f, 5.0f}, {6.0f, 5.0f}},
        {"steep but not vertical", {240, 200}, {0.5f, -7.0f}, {0.5f, -7.0f}},
        {"straight up in the open field", {60, 200}, {0.0f, 7.0f}, {0.0f, 7.0f}},
        {"straight up by the right wall", {474, 200}, {0.0f, 7.0f}, {-sx * 7.0f, rest(sx, 7.0f)}},
        {"straight down by the left wall", {6, 200}, {0.0f, -7.0f}, {sx * 7.0f, -rest(sx, 7.0f)}},
        {"nearly vertical keeps its side", {474, 200}, {0.1f, 7.0f}, {sx * 7.0014f, rest(sx, 7.0014f)}},
        {"flat under the top", {240, 315}, {7.0f, 0.0f}, {rest(sy, 7.0f), -sy * 7.0f}},
        {"flat low in the field", {240, 100}, {-7.0f, 0.0f}, {-rest(sy, 7.0f), sy * 7.0f}},
        {"nearly flat keeps rising", {240, 315}, {-7.0f, 0.2f}, {-rest(sy, 7.0029f), sy * 7.0029f}},
        {"crawling", {240, 200}, {0.6f, -0.8f}, {0.6f * v0, -0.8f * v0}},
        {"at rest in the top left corner", {5, 315}, {0.0f, 0.0f}, {v0 * 0.7071068f, -v0 * 0.7071068f}},
        {"at rest low on the right", {470, 90}, {0.0f, 0.0f}, {-v0 * 0.7071068f, v0 * 0.7071068f}},
        {"over the cap and flat", {240, 200}, {12.0f, 0.0f}, {rest(sy, 8.0f), -sy * 8.0f}},
    };
    Ball ball(m_pWorld.get(), m_pScene);
    for (const auto& c : cases) {
        ball.m_pBody->SetTransform(toMetres(c.at), 0.0f);
        ball.m_pBody->SetLinearVelocity(c.v);
        ball.tick(kStep);
        const b2Vec2 v = ball.m_pBody->GetLinearVelocity();
        EXPECT_NEAR(v.x, c.expected.x, 1e-3f) << c.what;
        EXPECT_NEAR(v.y, c.expected.y, 1e-3f) << c.what;
        EXPECT_TRUE(ball.m_pBody->IsAwake()) << c.what;
    }
}

TEST_F(BallTest, DockedBallIsLeftToItsJoint) {
    Ball ball(m_pWorld.get(), m_pScene);
    b2BodyDef anchorDef;
    b2Body* anchor = m_pWorld->CreateBody(&anchorDef);
    b2DistanceJointDef rod;
    rod.Initialize(anchor, ball.m_pBody, anchor->GetPosition(), ball.m_pBody->GetPosition());
    m_pWorld->CreateJoint(&rod);
    for (const b2Vec2 v : {b2Vec2(0.0f, 0.0f), b2Vec2(2.0f, 0.0f)}) {
        ball.m_pBody->SetLinearVelocity(v);
        ball.tick(kStep);
        EXPECT_EQ(ball.m_pBody->GetLinearVelocity(), v);
    }
}

// The stuck balls players met: a wall that stops a slow component leaves
// the ball running straight up and down beside a side wall (where no enemy
// can be), flat along the top or through an empty band, or at rest in a
// corner. Over a Blaster hull that catches everything, every such ball
// must reach the row of enemies within a few seconds of game time.
TEST_F(BallTest, StuckBallReachesTheEnemiesInBoundedTime) {
    pf::TuningGuard edge(GameGlobal::inst().kEnemy_Edge_Offset, 60.0f);
    WorldBounds bounds(m_pWorld.get(), m_pScene);
    b2BodyDef fieldDef;
    b2Body* field = m_pWorld->CreateBody(&fieldDef);
    const auto box = [&](qe::Point centre, qe::Size size, b2FixtureDef (*kind)(const b2Shape*)) {
        b2PolygonShape shape;
        shape.SetAsBox(toMetres(size.width / 2.0f), toMetres(size.height / 2.0f), toMetres(centre), 0.0f);
        const b2FixtureDef def = kind(&shape);
        return field->CreateFixture(&def);
    };
    // Enemies fill the band they may use (30 px in from each side wall, less
    // half a ship); the hull spans the whole width below them.
    const b2Fixture* enemies = box({240.0f, 200.0f}, {396.0f, 20.0f}, enemyFixtureDef);
    box({240.0f, 75.0f}, {480.0f, 10.0f}, blasterHullFixtureDef);
    const struct {
        const char* what;
        qe::Point at;  // pixels
        b2Vec2 v;      // m/s
    } cases[] = {
        {"straight up and down by the right wall", {474.0f, 150.0f}, {0.0f, 7.0f}},
        {"slowly into the right wall, then vertical", {455.0f, 150.0f}, {0.6f, 7.0f}},
        {"nearly flat into the top", {240.0f, 290.0f}, {7.0f, 0.4f}},
        {"flat between the hull and the enemies", {240.0f, 140.0f}, {-7.5f, 0.0f}},
        {"at rest in the top left corner", {5.0f, 315.0f}, {0.0f, 0.0f}},
        {"slowly into the top left corner", {30.0f, 300.0f}, {-0.7f, 0.6f}},
    };
    constexpr int kLimit = 600;  // ten seconds of frames
    for (const auto& c : cases) {
        pf::ContactCounter contacts;  // fresh: a new ball may reuse the last one's fixture address
        m_pWorld->SetContactListener(&contacts);
        Ball ball(m_pWorld.get(), m_pScene);
        ball.m_pBody->SetTransform(toMetres(c.at), 0.0f);
        ball.m_pBody->SetLinearVelocity(c.v);
        int frame = 0;
        while (frame < kLimit && contacts.count(ball.m_pFixture, enemies) == 0) {
            stepWorld();
            ball.tick(kStep);
            ++frame;
        }
        EXPECT_LT(frame, kLimit) << c.what << ": still away from the enemies at "
                                 << toPixels(ball.m_pBody->GetPosition()).x << ", "
                                 << toPixels(ball.m_pBody->GetPosition()).y;
    }
    m_pWorld->SetContactListener(nullptr);
}

TEST_F(BallTest, BouncesGainTenPercentUntilTheCap) {
    WorldBounds bounds(m_pWorld.get(), m_pScene);
    Ball ball(m_pWorld.get(), m_pScene);
    ball.m_pBody->SetTransform(b2Vec2(7.5f, 5.0f), 0.0f);
    ball.m_pBody->SetLinearVelocity(b2Vec2(-3.0f, 0.0f));
    for (int i = 0; i < 240 && ball.m_pBody->GetLinearVelocity().x < 0.0f; ++i) stepWorld();
    EXPECT_NEAR(ball.m_pBody->GetLinearVelocity().x, 3.3f, 0.05f);

    ball.m_pBody->SetLinearVelocity(b2Vec2(7.9f, 0.0f));
    for (int i = 0; i < 600; ++i) {
        stepWorld();
        ball.tick(kStep);
        ASSERT_LE(ball.m_pBody->GetLinearVelocity().Length(), 8.0f + 1e-4f);
    }
}

TEST_F(BallTest, LightningFollowsTheBall) {
    Ball ball(m_pWorld.get(), m_pScene);
    ball.m_pBody->SetTransform(b2Vec2(3.0f, 4.0f), 0.0f);
    ball.tick(kStep);
    EXPECT_EQ(ball.m_pSprite->position(), qe::Point(96.0f, 128.0f));
    EXPECT_EQ(ball.m_pLightningSprite->position(), ball.m_pSprite->position());
}

// --- Tether

// The strand's own offset at each point, given the phase before the call.
float phaseAt(float start, int i) {
    float theta = start;
    for (int k = 0; k < i; ++k) theta += static_cast<float>(k) * 0.01f;
    return theta;
}

TEST(Tether, StartsAtZero) {
    TetherSurround tether;
    EXPECT_EQ(tether.m_fPhase, 0.0f);
    EXPECT_EQ(tether.m_eBlasterState, Blaster::kState_Idle);
    for (const qe::Point& p : tether.m_aBehind) EXPECT_EQ(p, qe::Point());
    for (const qe::Point& p : tether.m_aInFront) EXPECT_EQ(p, qe::Point());
}

TEST(Tether, WalksTheLineInHundredStepsWithTheWiggle) {
    const struct {
        qe::Point a;
        qe::Point b;
    } cases[] = {
        {{240.0f, 80.0f}, {300.0f, 280.0f}},  // slanted
        {{240.0f, 80.0f}, {240.0f, 280.0f}},  // ball straight above: vertical at a.x
        {{100.0f, 80.0f}, {300.0f, 80.0f}},   // level: slope and step 0, all on a
    };
    for (const auto& c : cases) {
        TetherSurround tether;
        tether.m_fPhase = 0.3f;
        tether.CalculateSurround(c.a, c.b, Blaster::kState_Down1);
        const float step = (c.b.y - c.a.y) / 100.0f;
        const float dx = c.b.x - c.a.x;
        for (int i = 0; i < 100; ++i) {
            const float theta = phaseAt(0.3f, i);
            const float y = c.a.y + step * static_cast<float>(i);
            float x = c.a.x;
            if (dx != 0.0f && c.b.y != c.a.y) x = c.a.x + (y - c.a.y) * dx / (c.b.y - c.a.y);
            const qe::Point behind = tether.m_aBehind[static_cast<size_t>(i)];
            const qe::Point front = tether.m_aInFront[static_cast<size_t>(i)];
            EXPECT_NEAR(behind.y, y, 1e-3f);
            EXPECT_NEAR(front.y, y, 1e-3f);
            EXPECT_NEAR(behind.x, x + qe::maths::sin(theta) * 10.0f, 2e-3f) << i;
            EXPECT_NEAR(front.x, x + qe::maths::cos(theta) * 5.0f, 2e-3f) << i;
        }
        // The last point is one step short of the ball.
        EXPECT_NEAR(tether.m_aBehind[99].y, c.b.y - step, 1e-3f);
        EXPECT_EQ(tether.m_eBlasterState, Blaster::kState_Down1);
    }
}

TEST(Tether, PhaseGrowsByFortyNineAndAHalfPerCalculation) {
    TetherSurround tether;
    tether.CalculateSurround({240.0f, 80.0f}, {250.0f, 200.0f}, Blaster::kState_Idle);
    EXPECT_NEAR(tether.m_fPhase, 49.5f, 1e-3f);
    const auto first = tether.m_aBehind;
    tether.CalculateSurround({240.0f, 80.0f}, {250.0f, 200.0f}, Blaster::kState_Idle);
    EXPECT_NEAR(tether.m_fPhase, 99.0f, 2e-3f);
    EXPECT_NE(tether.m_aBehind[0], first[0]);  // same ends, new wiggle
}

// The strands drawn through the renderer land where the points say.
class TetherNode : public qe::Node {
public:
    TetherSurround m_tether;
    void draw(qe::Canvas& renderer, const qe::AffineTransform& world) override {
        m_tether.DrawBehind(renderer, world, 3.0f, {255, 0, 0, 255});
        m_tether.DrawInFront(renderer, world, 3.0f, {0, 255, 0, 255});
    }
};

TEST_F(BallTest, StrandsAreDrawnAsPoints) {
    auto* node = new TetherNode();
    node->autorelease();
    m_pScene->addChild(node);
    node->m_tether.CalculateSurround({240.0f, 60.0f}, {240.0f, 260.0f}, Blaster::kState_Idle);
    m_stage.frames(1);
    const qe::Point behind = node->m_tether.m_aBehind[50];
    const qe::Point front = node->m_tether.m_aInFront[50];
    const SDL_Color b = m_stage.pixelAt(behind);
    const SDL_Color f = m_stage.pixelAt(front);
    EXPECT_TRUE((b.r == 255 && b.g == 0) || (b.g == 255 && b.r == 0)) << int(b.r) << "," << int(b.g);
    EXPECT_EQ(f.g, 255);
    EXPECT_EQ(m_stage.pixelAt({20.0f, 300.0f}).r, 0);
}

}  // namespace
