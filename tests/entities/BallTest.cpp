// The ball (body, speed cap, lightning) and the tether between it and the
// Blaster.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "PlayfieldFixture.h"
#include "engine/Director.h"
#include "entities/Ball.h"
#include "entities/TetherSurround.h"
#include "entities/WorldBounds.h"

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
    } cases[] = {{{6.0f, 8.0f}, 8.0f}, {{-10.0f, 0.0f}, 8.0f}, {{0.0f, 7.9f}, 7.9f}, {{0.0f, 0.0f}, 0.0f}};
    for (const auto& c : cases) {
        ball.m_pBody->SetLinearVelocity(c.v);
        ball.m_pBody->SetLinearDamping(3.0f);
        ball.tick(kStep);
        const b2Vec2 v = ball.m_pBody->GetLinearVelocity();
        EXPECT_NEAR(v.Length(), c.expectedSpeed, 1e-5f);
        if (c.expectedSpeed > 0.0f) {
            EXPECT_NEAR(v.x * c.v.y - v.y * c.v.x, 0.0f, 1e-4f);  // same direction
            EXPECT_GT(v.x * c.v.x + v.y * c.v.y, 0.0f);
        }
        if (c.v.Length() <= 8.0f) {
            EXPECT_EQ(ball.m_pBody->GetLinearDamping(), 0.0f);
        }
    }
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
            EXPECT_NEAR(behind.x, x + std::sin(theta) * 10.0f, 2e-3f) << i;
            EXPECT_NEAR(front.x, x + std::cos(theta) * 5.0f, 2e-3f) << i;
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
    void draw(qe::Renderer& renderer, const qe::AffineTransform& world) override {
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
