// The Blaster: construction, animations, the damage and healing state
// machine, launching, docking and dragging, and the ball steering.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/Animation.h"
#include "engine/SpriteFrameCache.h"
#include "entities/Ball.h"
#include "entities/Blaster.h"
#include "entities/Hud.h"
#include "entities/WorldBounds.h"
#include "support/PlayfieldFixture.h"
#include "support/TestSupport.h"

using namespace qov;

namespace {

// These are the colours expected for the ship's glow, and as the end of the HUD's flash, in the
// three health states.
constexpr qe::Color3B kIdle{128, 128, 255};
constexpr qe::Color3B kDown1{255, 128, 0};
constexpr qe::Color3B kDown2{255, 0, 0};
// The HUD's flash starts from this colour when damage is taken.
constexpr qe::Color3B kHit{255, 64, 64};

// Builds a ship with a docked ball inside walls, and steps the game by whole frames. Some tests
// call TearDown and SetUp themselves to begin each case with an undamaged ship.
class BlasterTest : public pf::PlayfieldTest {
protected:
    // The order follows the dependencies: the ship needs the HUD and the sheet, its lock needs the
    // body of the bounds, and SetBall needs both ship and ball.
    void SetUp() override {
        pf::PlayfieldTest::SetUp();
        m_pSheet = qe::Node::create();
        m_pScene->addChild(m_pSheet, 10);
        m_pHud = std::make_unique<Hud>(m_pScene);
        m_pBounds = std::make_unique<WorldBounds>(m_pWorld.get(), m_pScene);
        m_pBlaster = std::make_unique<Blaster>(m_pWorld.get(), m_pSheet, m_pHud.get());
        // The axis (1, 0) leaves the ship free to slide sideways only.
        m_pBlaster->LockToBodyAndAxis(m_pBounds->m_pBody, b2Vec2(1.0f, 0.0f));
        m_pBall = std::make_unique<Ball>(m_pWorld.get(), m_pSheet);
        // This also docks the ball, so tests start with its two joints in place.
        m_pBlaster->SetBall(m_pBall.get());
        m_stage.frames(1);  // the sprites enter the stage
    }
    // The ship goes first because it points to the ball and has joints to the ball and to the
    // bounds.
    void TearDown() override {
        m_pBlaster.reset();
        m_pBall.reset();
        m_pBounds.reset();
        m_pHud.reset();
    }

    // One game frame: the step, every entity's tick, the HUD, the actions.
    void frame(int count = 1) {
        for (int i = 0; i < count; ++i) {
            // The world moves before the ticks, so the entities work with this frame's positions
            // and contacts.
            m_pWorld->Step(kStep, 10, 10);
            // Entities are found through their bodies; a body without one is passed over. The next
            // body is read after the tick, so a body has to survive its own tick.
            for (b2Body* body = m_pWorld->GetBodyList(); body; body = body->GetNext())
                if (PhysicsEntity* entity = PhysicsEntity::fromBody(body)) entity->tick(kStep);
            m_pHud->tick(kStep);
            m_stage.frames(1, kStep);
        }
    }
    // Rounds to the nearest whole frame, so one second is 60 frames.
    void seconds(float s) { frame(static_cast<int>(std::lround(s / kStep))); }

    b2Body* ballBody() const { return m_pBall->m_pBody; }
    float ballMass() const { return ballBody()->GetMass(); }
    // The height of the docked ball's centre in metres, computed from the tunable pixel values so
    // that it follows a change of tuning.
    float dockY() const {
        return toMetres(GameGlobal::inst().BlasterBallOffset.m_fValue + GameGlobal::inst().BlasterElevation.m_fValue);
    }

    // The scene graph owns the sheet, so this is a plain pointer.
    qe::Node* m_pSheet = nullptr;
    std::unique_ptr<Hud> m_pHud;
    std::unique_ptr<WorldBounds> m_pBounds;
    std::unique_ptr<Blaster> m_pBlaster;
    std::unique_ptr<Ball> m_pBall;
};

TEST_F(BlasterTest, BuildsSpritesBodyAndThreeFixtures) {
    Blaster& b = *m_pBlaster;
    ASSERT_NE(b.m_pSprite, nullptr);
    EXPECT_EQ(b.m_pSprite->parent(), m_pSheet);
    EXPECT_EQ(b.m_pSprite->zOrder(), 10);
    EXPECT_EQ(b.m_pSprite->position(), qe::Point(240.0f, 80.0f));
    EXPECT_EQ(b.m_pSprite->contentSize(), qe::Size(80.0f, 40.0f));
    ASSERT_NE(b.m_pShieldSprite, nullptr);
    EXPECT_FALSE(b.m_pShieldSprite->isVisible());
    EXPECT_EQ(b.m_pShieldSprite->zOrder(), 9);
    ASSERT_NE(b.m_pGlowSprite, nullptr);
    EXPECT_EQ(b.m_pGlowSprite->zOrder(), 8);
    EXPECT_EQ(b.m_pGlowSprite->color(), kIdle);
    EXPECT_EQ(b.m_pGlowSprite->numberOfRunningActions(), 1);

    EXPECT_EQ(b.m_pIdleFrames->size(), 5u);
    EXPECT_EQ(b.m_pShieldFrames->size(), 10u);
    EXPECT_EQ(b.m_pExplodeFrames->size(), 22u);
    // The two lists have equal contents but are separate objects, so comparing the pointer to the
    // current frames tells which transition is running.
    EXPECT_NE(b.m_pTransFramesA.get(), b.m_pTransFramesB.get());
    EXPECT_EQ(*b.m_pTransFramesA, *b.m_pTransFramesB);
    EXPECT_EQ(b.m_pCurrentFrames, b.m_pIdleFrames.get());
    EXPECT_FALSE(b.m_bInTransition);
    EXPECT_EQ(b.m_eState, Blaster::kState_Idle);
    EXPECT_FLOAT_EQ(b.m_fHitPoints, 5.0f);
    // Half of the 80 point width is 40, and at 32 points to the metre that is 1.25 m.
    EXPECT_FLOAT_EQ(b.m_fHalfWidth, 1.25f);
    EXPECT_EQ(b.m_cColour, kIdle);

    EXPECT_EQ(PhysicsEntity::fromBody(b.m_pBody), &b);
    EXPECT_EQ(b.m_pBody->GetType(), b2_dynamicBody);
    EXPECT_FLOAT_EQ(b.m_pBody->GetPosition().x, 7.5f);
    EXPECT_FLOAT_EQ(b.m_pBody->GetPosition().y, 2.5f);

    const auto* hull = static_cast<const b2PolygonShape*>(b.m_pFixture->GetShape());
    EXPECT_EQ(b.m_pFixture->GetFilterData().categoryBits, kCat_Blaster);
    EXPECT_FLOAT_EQ(b.m_pFixture->GetDensity(), 100.0f);
    EXPECT_FLOAT_EQ(hull->m_centroid.y, 16.0f / 32.0f);                         // h / 2.5 pixels
    // Box2D's box stores its upper right corner as vertex 2, so the distance from the centroid
    // gives the two half extents.
    EXPECT_FLOAT_EQ(hull->m_vertices[2].x - hull->m_centroid.x, 1.25f);         // w / 2
    EXPECT_FLOAT_EQ(hull->m_vertices[2].y - hull->m_centroid.y, 5.0f / 32.0f);  // h / 8
    EXPECT_EQ(b.m_pHitFixture->GetFilterData().categoryBits, kCat_Blaster_Hit);
    EXPECT_FLOAT_EQ(b.m_pHitFixture->GetShape()->m_radius, 0.25f);
    EXPECT_FALSE(b.m_pHitFixture->IsSensor());
    EXPECT_EQ(b.m_pGrabFixture->GetFilterData().categoryBits, kCat_Blaster_Grab);
    // The grab fixture is a sensor, so it reports contact without pushing on anything.
    EXPECT_TRUE(b.m_pGrabFixture->IsSensor());
}

TEST_F(BlasterTest, TransitionsPlayOnceForwardOrBackward) {
    const FrameList& frames = *m_pBlaster->m_pTransFramesA;
    for (bool reverse : {false, true}) {
        qe::Sprite* sprite = qe::Sprite::createWithSpriteFrameName("Blaster_Idle_0.png");
        m_pScene->addChild(sprite);
        // The reference keeps the action alive after the sprite is done with it, so that isDone
        // can still be asked.
        qe::RefPtr<qe::Action> action = createTransition("t", 0.1f, frames, reverse);
        sprite->runAction(action.get());
        m_stage.frames(1, 0.01f);
        EXPECT_TRUE(sprite->isFrameDisplayed(reverse ? frames.back().get() : frames.front().get()));
        // Five pictures at 0.1 s take 0.5 s, and these frames add 0.6 s.
        m_stage.frames(60, 0.01f);
        EXPECT_TRUE(action->isDone());
        EXPECT_TRUE(sprite->isFrameDisplayed(reverse ? frames.front().get() : frames.back().get()));
    }
    qe::Sprite* sprite = qe::Sprite::createWithSpriteFrameName("Blaster_Idle_0.png");
    m_pScene->addChild(sprite);
    qe::RefPtr<qe::Action> loop = createAnimation("l", 0.1f, frames);
    sprite->runAction(loop.get());
    // 1.2 s is more than two rounds of the five pictures, so an action that played once would have
    // ended.
    m_stage.frames(120, 0.01f);
    EXPECT_FALSE(loop->isDone());
}

TEST_F(BlasterTest, SecondHitWithinTwoSecondsChangesNothing) {
    Blaster& b = *m_pBlaster;
    b.ProjectileHit(1.0f);
    // The ship starts with 5 points.
    EXPECT_FLOAT_EQ(b.m_fHitPoints, 4.0f);
    EXPECT_TRUE(b.m_bInvulnerable);
    EXPECT_FALSE(b.m_bLaunchLocked);
    EXPECT_TRUE(b.m_pShieldSprite->isVisible());
    EXPECT_FALSE(b.m_bInTransition);  // still above the first threshold
    EXPECT_EQ(m_pHud->m_cStart, kHit);
    // At 4 points the ship still counts as idle, so the flash fades back to the idle colour.
    EXPECT_EQ(m_pHud->m_cTarget, kIdle);

    seconds(1.0f);
    // The flash time is noted after the wait, so that a restarted flash would show as a different
    // value.
    const float flashTime = m_pHud->m_fFlashTime;
    b.ProjectileHit(1.0f);
    EXPECT_FLOAT_EQ(b.m_fHitPoints, 4.0f);
    EXPECT_EQ(m_pHud->m_fFlashTime, flashTime);  // no new flash

    // Together with the first wait this makes 2.05 s, just past the end of the shield.
    seconds(1.05f);
    EXPECT_FALSE(b.m_bInvulnerable);
    EXPECT_FALSE(b.m_pShieldSprite->isVisible());
    EXPECT_EQ(b.m_pShieldAction.get(), nullptr);
    b.ProjectileHit(1.0f);
    EXPECT_FLOAT_EQ(b.m_fHitPoints, 3.0f);
    // The step from 4 to 3 points crosses the first threshold.
    EXPECT_TRUE(b.m_bInTransition);
}

// Hits from full health: where the ship ends, over which frames, in which
// colours, and that the state is committed only once the shield drops.
TEST_F(BlasterTest, DamageTransitionsCommitWhenTheShieldDrops) {
    // 2 points of damage leave 3 and lead to the first damaged state. 4 points leave 1 and go
    // straight to the second.
    const struct {
        float damage;
        Blaster::eState state;
        qe::Color3B colour;
    } cases[] = {
        {2.0f, Blaster::kState_Down1, kDown1},
        {4.0f, Blaster::kState_Down2, kDown2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        TearDown();
        SetUp();
        Blaster& b = *m_pBlaster;
        // The second damaged state uses the second list even when the ship comes directly from
        // idle.
        const FrameList* expectedTrans =
            c.state == Blaster::kState_Down1 ? b.m_pTransFramesA.get() : b.m_pTransFramesB.get();
        b.ProjectileHit(c.damage);
        EXPECT_TRUE(b.m_bInTransition);
        EXPECT_EQ(b.m_pCurrentFrames, expectedTrans);
        // Colour and HUD change at the moment of the hit, while the state has to wait for the
        // shield.
        EXPECT_EQ(b.m_cColour, c.colour);
        EXPECT_EQ(b.m_pGlowSprite->color(), c.colour);
        EXPECT_EQ(m_pHud->m_cStart, kHit);
        EXPECT_EQ(m_pHud->m_cTarget, c.colour);

        // Catches the ship passing through Down1 on its way to Down2.
        bool sawOtherState = false;
        // The transition (0.5 s) is over long before the shield (2 s) drops.
        for (int i = 0; i < 100; ++i) {
            frame();
            sawOtherState = sawOtherState || (b.m_eState != Blaster::kState_Idle && b.m_eState != c.state);
        }
        EXPECT_TRUE(b.m_pAnimAction->isDone());
        EXPECT_TRUE(b.m_bInTransition);
        // The 100 frames last about 1.67 s, so the pictures have finished but the shield is still
        // up.
        EXPECT_EQ(b.m_eState, Blaster::kState_Idle);
        EXPECT_FALSE(b.stateChanged());

        // This brings the time to about 2.17 s, past the shield.
        seconds(0.5f);
        EXPECT_FALSE(b.m_bInvulnerable);
        EXPECT_FALSE(b.m_bInTransition);
        EXPECT_EQ(b.m_eState, c.state);
        EXPECT_FALSE(sawOtherState);
        EXPECT_EQ(b.m_pCurrentFrames,
                  c.state == Blaster::kState_Down1 ? b.m_pDown1Frames.get() : b.m_pDown2Frames.get());
        // Reading the flag clears it: the first call reports the change, the second finds nothing
        // new.
        EXPECT_TRUE(b.stateChanged());
        EXPECT_FALSE(b.stateChanged());
        EXPECT_FALSE(b.m_pAnimAction->isDone());  // the new state loops
    }
}

TEST_F(BlasterTest, Down1ThenDown2) {
    Blaster& b = *m_pBlaster;
    b.ProjectileHit(2.0f);
    // The wait must outlast the shield, or the second hit would be ignored.
    seconds(2.1f);
    ASSERT_EQ(b.m_eState, Blaster::kState_Down1);
    b.ProjectileHit(2.0f);
    // 3 points less 2 leaves 1, which is below the second threshold.
    EXPECT_EQ(b.m_pCurrentFrames, b.m_pTransFramesB.get());
    seconds(2.1f);
    EXPECT_EQ(b.m_eState, Blaster::kState_Down2);
    EXPECT_EQ(b.m_cColour, kDown2);
}

TEST_F(BlasterTest, HealingWhileInvulnerableOrAtFullHealthIsIgnored) {
    Blaster& b = *m_pBlaster;
    {
        qt::LogCapture log;
        b.awardHitpoint(1.0f);
        EXPECT_FLOAT_EQ(b.m_fHitPoints, 5.0f);
        // An award refused at full health is not logged either.
        EXPECT_FALSE(log.containsSubstring("Awarding"));
    }
    b.ProjectileHit(1.0f);
    // The shield of the hit just taken blocks healing as well as damage.
    b.awardHitpoint(1.0f);
    EXPECT_FLOAT_EQ(b.m_fHitPoints, 4.0f);
    // Negative damage would heal, and the shield stops that route too.
    b.ProjectileHit(-1.0f);
    EXPECT_FLOAT_EQ(b.m_fHitPoints, 4.0f);
}

TEST_F(BlasterTest, HealingWalksBackThroughReversedTransitions) {
    Blaster& b = *m_pBlaster;
    // 5 points less 4 leaves 1.
    b.ProjectileHit(4.0f);
    seconds(2.1f);
    ASSERT_EQ(b.m_eState, Blaster::kState_Down2);
    const FrameList& transB = *b.m_pTransFramesB;

    {
        qt::LogCapture log;
        b.awardHitpoint(1.0f);
        EXPECT_TRUE(log.contains("Awarding :1.000000 points"));
    }
    EXPECT_FLOAT_EQ(b.m_fHitPoints, 2.0f);
    EXPECT_FALSE(b.m_bInvulnerable);  // healing raises no shield
    // 1 + 1 = 2 points belongs to Down1, so healing uses the list that led from Down1 to Down2 and
    // plays it from the end.
    EXPECT_EQ(b.m_pCurrentFrames, &transB);
    EXPECT_EQ(b.m_cColour, kDown1);
    EXPECT_EQ(m_pHud->m_cStart, qe::Color3B(255, 0, 0));
    frame();
    EXPECT_TRUE(b.m_pSprite->isFrameDisplayed(transB.back().get()));  // backward
    // Without a shield to wait for, the state is committed when the 0.5 s transition ends.
    seconds(0.6f);
    EXPECT_EQ(b.m_eState, Blaster::kState_Down1);

    b.awardHitpoint(2.0f);
    EXPECT_FLOAT_EQ(b.m_fHitPoints, 4.0f);
    // 2 + 2 = 4 points is idle again, so this is the list between idle and Down1.
    EXPECT_EQ(b.m_pCurrentFrames, b.m_pTransFramesA.get());
    EXPECT_EQ(b.m_cColour, kIdle);
    EXPECT_EQ(m_pHud->m_cStart, qe::Color3B(255, 255, 128));
    seconds(0.6f);
    EXPECT_EQ(b.m_eState, Blaster::kState_Idle);
    EXPECT_EQ(b.m_pCurrentFrames, b.m_pIdleFrames.get());

    // Healing may lift the ship above its maximum.
    b.awardHitpoint(3.0f);
    // 4 + 3 = 7 points, above the 5 the ship starts with.
    EXPECT_FLOAT_EQ(b.m_fHitPoints, 7.0f);
}

TEST_F(BlasterTest, ExplosionAtZeroEndsTheDragAndStaysOnItsLastFrame) {
    Blaster& b = *m_pBlaster;
    b2Vec2 touch(7.5f, 9.0f);
    b.EnableDrag(touch);
    ASSERT_NE(b.m_pDragJoint, nullptr);
    // The hit takes the last 5 points while a drag is going on.
    b.ProjectileHit(5.0f);
    EXPECT_FLOAT_EQ(b.m_fHitPoints, 0.0f);
    EXPECT_EQ(b.m_pCurrentFrames, b.m_pExplodeFrames.get());
    EXPECT_EQ(b.m_pDragJoint, nullptr);
    // This is the damping a released ship has; it is 0 during a drag.
    EXPECT_FLOAT_EQ(b.m_pBody->GetLinearDamping(), 10.0f);

    seconds(4.0f);  // 22 frames at 0.05 s, then the shield drops and the zero calls begin
    EXPECT_TRUE(b.m_pSprite->isFrameDisplayed(b.m_pExplodeFrames->back().get()));
    // The explosion commits no new state, so the ship keeps the one it had and stays in
    // transition.
    EXPECT_EQ(b.m_eState, Blaster::kState_Idle);
    EXPECT_FALSE(b.stateChanged());
    EXPECT_TRUE(b.m_bInTransition);

    b2Vec2 again(7.5f, 1.0f);
    b.EnableDrag(again);
    EXPECT_EQ(b.m_pDragJoint, nullptr);
    // A drag that is accepted would have changed y to the ship's height of 2.5.
    EXPECT_FLOAT_EQ(again.y, 1.0f);  // untouched
    b.UpdateDrag(again);
    EXPECT_FALSE(b.m_bDragged);
    frame();
    // Later ticks must not start another animation over the last picture.
    EXPECT_TRUE(b.m_pSprite->isFrameDisplayed(b.m_pExplodeFrames->back().get()));
}

// --- The ball on the Blaster

TEST_F(BlasterTest, BallDocksOnTwoJoints) {
    Blaster& b = *m_pBlaster;
    ASSERT_NE(b.m_pBallJoint, nullptr);
    ASSERT_NE(b.m_pBallAxisJoint, nullptr);
    EXPECT_EQ(b.m_pBallJoint->GetBodyA(), b.m_pBody);
    EXPECT_EQ(b.m_pBallJoint->GetBodyB(), ballBody());
    // Equal shortest and longest lengths make the joint a rigid rod.
    EXPECT_EQ(b.m_pBallJoint->GetMinLength(), b.m_pBallJoint->GetMaxLength());
    // Ship and docked ball do not collide, so contacts cannot push against the rod.
    EXPECT_FALSE(b.m_pBallJoint->GetCollideConnected());
    EXPECT_EQ(b.m_pBallAxisJoint->GetBodyA(), ballBody());
    // The second joint ties the ball to the bounds and not to the ship, which keeps the ball on
    // its own horizontal line.
    EXPECT_EQ(b.m_pBallAxisJoint->GetBodyB(), m_pBounds->m_pBody);
    // The walls belong to this body, so collision has to stay on for them to stop the ball.
    EXPECT_TRUE(b.m_pBallAxisJoint->GetCollideConnected());
    EXPECT_FALSE(b.m_pBallAxisJoint->IsLimitEnabled());
    EXPECT_FALSE(b.m_pBallAxisJoint->IsMotorEnabled());
    // Attaching again while docked adds nothing.
    const int joints = m_pWorld->GetJointCount();
    b.AttachBall();
    EXPECT_EQ(m_pWorld->GetJointCount(), joints);
}

TEST_F(BlasterTest, LaunchImpulseIsUpwardWithTheTouchSideways) {
    const float k = GameGlobal::inst().kBall_Release_Impulse.m_fValue;
    const struct {
        // Given from the centre of mass because that is where the direction is measured from.
        b2Vec2 offset;  // target from the Blaster's centre of mass, metres
        // A factor of the release impulse: (3, 4) has length 5, so x is 3 / 5 = 0.6.
        float expectedX;
    } cases[] = {
        {{0.0f, 5.0f}, 0.0f},   {{0.0f, 0.0f}, 0.0f},  // on the centre: the unnormalised x (0)
        {{100.0f, 1.0f}, 1.0f}, {{-100.0f, 1.0f}, -1.0f}, {{3.0f, 4.0f}, 0.6f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset.x);
        TearDown();
        SetUp();
        Blaster& b = *m_pBlaster;
        b.LaunchBall(b.m_pBody->GetWorldCenter() + c.offset);
        EXPECT_EQ(b.m_pBallJoint, nullptr);
        EXPECT_EQ(b.m_pBallAxisJoint, nullptr);
        EXPECT_FLOAT_EQ(ballBody()->GetPosition().x, 7.5f);
        // The launch sets the ball at 120 pixels, which is 3.75 m.
        EXPECT_FLOAT_EQ(ballBody()->GetPosition().y, (80.0f + 40.0f) / 32.0f);
        // The docked ball was at rest, so mass times its new velocity is the whole impulse.
        const b2Vec2 impulse = ballMass() * ballBody()->GetLinearVelocity();
        EXPECT_NEAR(impulse.x, k * c.expectedX, 1e-4f);
        // The upward part is the full impulse at any angle. A sideways touch adds to it and does
        // not take from it.
        EXPECT_NEAR(impulse.y, k, 1e-5f);
    }
}

TEST_F(BlasterTest, LaunchNeedsADockedBallAndNoLock) {
    Blaster& b = *m_pBlaster;
    // The second argument sets the launch lock, which a hit leaves off.
    b.invulnerable(5.0f, true);  // the Bug Blaster lock
    b.LaunchBall(b2Vec2(7.5f, 9.0f));
    EXPECT_NE(b.m_pBallJoint, nullptr);
    EXPECT_EQ(ballBody()->GetLinearVelocity().Length(), 0.0f);

    b.invulnerable(0.0f, false);  // a plain shield does not lock
    b.LaunchBall(b2Vec2(7.5f, 9.0f));
    EXPECT_EQ(b.m_pBallJoint, nullptr);
    const b2Vec2 v = ballBody()->GetLinearVelocity();
    EXPECT_GT(v.y, 0.0f);

    b.LaunchBall(b2Vec2(0.0f, 9.0f));  // free ball: nothing
    // Without the dock joint the call must not give the flying ball a second push.
    EXPECT_EQ(ballBody()->GetLinearVelocity(), v);
}

TEST_F(BlasterTest, DockBallStopsAndRejoinsTheBall) {
    Blaster& b = *m_pBlaster;
    b.LaunchBall(b2Vec2(7.5f, 9.0f));
    frame(30);
    // Makes sure the ball is well away from the dock, or the checks below would prove nothing.
    ASSERT_GT(ballBody()->GetPosition().y, 4.0f);
    b.DockBall();
    EXPECT_EQ(ballBody()->GetLinearVelocity().Length(), 0.0f);
    EXPECT_FLOAT_EQ(ballBody()->GetPosition().x, b.m_pBody->GetPosition().x);
    // The ball is put at its exact docking height before the joints are made again.
    EXPECT_FLOAT_EQ(ballBody()->GetPosition().y, dockY());
    EXPECT_NE(b.m_pBallJoint, nullptr);
    EXPECT_NE(b.m_pBallAxisJoint, nullptr);
}

TEST_F(BlasterTest, BallHitPushesAgainstTheShipsMotion) {
    Blaster& b = *m_pBlaster;
    b.LaunchBall(b2Vec2(7.5f, 9.0f));
    const b2Vec2 before = ballBody()->GetLinearVelocity();
    b.m_pBody->SetLinearVelocity(b2Vec2(3.0f, 0.0f));
    b.BallHit();
    // Mass times the change in velocity is the impulse, so the check does not depend on the ball's
    // mass.
    const b2Vec2 change = ballMass() * (ballBody()->GetLinearVelocity() - before);
    // A ship moving right at 3 m/s pushes the ball left with 0.1875.
    EXPECT_NEAR(change.x, -0.0625f * 3.0f, 1e-5f);
    EXPECT_NEAR(change.y, 0.0f, 1e-6f);
}

// --- Dragging

TEST_F(BlasterTest, DragJointUsesFiveHertzAndDampingRatioPointSeven) {
    Blaster& b = *m_pBlaster;
    b2Vec2 touch(0.5f, 9.0f);  // far left, high up: the grab sensor reaches it
    b.EnableDrag(touch);
    // EnableDrag writes to the point it is given: the height becomes the ship's own, so the drag
    // pulls only sideways.
    EXPECT_FLOAT_EQ(touch.y, 2.5f);
    ASSERT_NE(b.m_pDragJoint, nullptr);
    const float mass = b.m_pBody->GetMass();
    const float omega = 2.0f * b2_pi * 5.0f;
    // A spring of frequency f on a mass m has stiffness m * omega^2, with omega = 2 * pi * f,
    // about 31.4 for 5 Hz.
    EXPECT_NEAR(b.m_pDragJoint->GetStiffness(), mass * omega * omega, 1e-2f * mass);
    // The damping for ratio 0.7 is 2 * m * 0.7 * omega. The tolerances grow with the mass, as the
    // values do.
    EXPECT_NEAR(b.m_pDragJoint->GetDamping(), 2.0f * mass * 0.7f * omega, 1e-3f * mass);
    EXPECT_FLOAT_EQ(b.m_pDragJoint->GetMaxForce(), 1000.0f * mass);
    EXPECT_EQ(b.m_pDragJoint->GetBodyA(), m_pBounds->m_pBody);
    EXPECT_TRUE(b.m_pDragJoint->GetCollideConnected());
    // Damping would hold the ship back behind the finger, so it is off during the drag.
    EXPECT_EQ(b.m_pBody->GetLinearDamping(), 0.0f);

    // A second grab replaces the first instead of leaving it pulling.
    const int joints = m_pWorld->GetJointCount();
    b2Vec2 second(10.0f, 0.0f);
    b.EnableDrag(second);
    // The old joint is destroyed as the new one is made, so the count stays level.
    EXPECT_EQ(m_pWorld->GetJointCount(), joints);

    b.DisableDrag();
    EXPECT_EQ(b.m_pDragJoint, nullptr);
    EXPECT_EQ(m_pWorld->GetJointCount(), joints - 1);
    EXPECT_FLOAT_EQ(b.m_pBody->GetLinearDamping(), 10.0f);
    b.DisableDrag();  // nothing to end
}

TEST_F(BlasterTest, DockedBallRidesAlongWhileDragged) {
    Blaster& b = *m_pBlaster;
    b2Vec2 touch(7.5f, 2.0f);
    b.EnableDrag(touch);
    // The height of 7 is far off the ship's line; UpdateDrag has to bring it to 2.5.
    b2Vec2 target(11.0f, 7.0f);
    for (int i = 0; i < 120; ++i) {
        b.UpdateDrag(target);
        frame();
        EXPECT_NEAR(ballBody()->GetPosition().y, dockY(), 1e-3f);
        // Sideways the ball follows through the joints, so it may trail a little more than it may
        // rise.
        EXPECT_NEAR(ballBody()->GetPosition().x, b.m_pBody->GetPosition().x, 2e-2f);
        EXPECT_NEAR(b.m_pBody->GetPosition().y, 2.5f, 1e-3f);
    }
    EXPECT_FLOAT_EQ(target.y, 2.5f);
    EXPECT_TRUE(b.m_bDragged);
    EXPECT_NEAR(b.m_pBody->GetPosition().x, 11.0f, 0.05f);
    EXPECT_NEAR(m_pBall->m_pSprite->position().x, b.m_pSprite->position().x, 1.0f);
    EXPECT_NE(b.m_pBallJoint, nullptr);

    b.DisableDrag();
    frame(120);
    // The damping restored by DisableDrag brakes the ship, since nothing pulls on it any more.
    EXPECT_LT(std::fabs(b.m_pBody->GetLinearVelocity().x), 0.01f);  // slid to a stop
}

TEST_F(BlasterTest, SetBallNullLetsGoOfTheBall) {
    Blaster& b = *m_pBlaster;
    const int joints = m_pWorld->GetJointCount();
    b.SetBall(nullptr);
    EXPECT_EQ(b.m_pBall, nullptr);
    EXPECT_EQ(b.m_pBallJoint, nullptr);
    // Both the rod and the axis joint have to go.
    EXPECT_EQ(m_pWorld->GetJointCount(), joints - 2);
    m_pBall.reset();  // safe now
    // With the pointer null, docking, launching and hitting must simply return.
    b.DockBall();
    b.LaunchBall(b2Vec2(0.0f, 0.0f));
    b.BallHit();
    // Set by hand so that the tick gets as far as the steering and meets the null ball there.
    b.m_bDragged = true;
    frame(2);  // steering without a ball does nothing
}

// --- Ball steering

TEST_F(BlasterTest, SteersALaggingBallTowardTheShip) {
    Blaster& b = *m_pBlaster;
    const float k = GameGlobal::inst().kBall_Response.m_fValue;
    // The ball has to be free, since a docked one is held by its joints.
    b.LaunchBall(b.m_pBody->GetWorldCenter() + b2Vec2(0.0f, 1.0f));
    struct Case {
        bool dragged;
        float shipX, shipVx;
        float ballX;
        b2Vec2 ballV;
        b2Vec2 expected;  // computed below when zero
        bool steered;
    };
    const float dt = kStep;
    // In the first case the ball is 2 m from the ship: its 3 m/s to the right turns into -3, then
    // k * 2 * dt is added toward the ship and k * dt is taken from the climb. In the second the
    // distance is 1 m, so the pull is half as strong.
    const Case cases[] = {
        // Ship racing left, ball to its right moving right: turned round and pulled.
        {true, 6.0f, -4.0f, 8.0f, {3.0f, 0.4f}, {-3.0f - k * 2.0f * dt, 0.4f - k * dt}, true},
        // Ship racing right, ball to its left moving left, rising fast: no lift change.
        {true, 8.0f, 4.0f, 7.0f, {-1.0f, 3.0f}, {1.0f + k * 1.0f * dt, 3.0f}, true},
        // Ball already faster than the ship in its direction: only flipped.
        {true, 6.0f, -3.0f, 8.0f, {5.5f, 1.0f}, {-5.5f, 1.0f}, true},
        // Ball keeps pace with the ship: untouched.
        {true, 6.0f, -4.0f, 8.0f, {-3.0f, 0.4f}, {-3.0f, 0.4f}, false},
        // Ship slow: untouched.
        {true, 6.0f, -1.5f, 8.0f, {3.0f, 0.4f}, {3.0f, 0.4f}, false},
        // Never dragged: untouched.
        {false, 6.0f, -4.0f, 8.0f, {3.0f, 0.4f}, {3.0f, 0.4f}, false},
    };
    for (const Case& c : cases) {
        // Set for each case, so the outcome does not depend on the case before.
        b.m_bDragged = c.dragged;
        b.m_pBody->SetTransform(b2Vec2(c.shipX, 2.5f), 0.0f);
        b.m_pBody->SetLinearVelocity(b2Vec2(c.shipVx, 0.0f));
        ballBody()->SetTransform(b2Vec2(c.ballX, 5.0f), 0.0f);
        ballBody()->SetLinearVelocity(c.ballV);
        // The ball ticks first, so what is compared is the velocity the ship's steering leaves.
        // The world is not stepped, so gravity and contacts play no part.
        m_pBall->tick(dt);
        b.tick(dt);
        const b2Vec2 v = ballBody()->GetLinearVelocity();
        EXPECT_NEAR(v.x, c.expected.x, 1e-4f) << c.shipVx << " " << c.ballV.x;
        EXPECT_NEAR(v.y, c.expected.y, 1e-4f) << c.shipVx << " " << c.ballV.x;
    }
}

}  // namespace
