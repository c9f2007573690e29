/*
 * Runs the player's ship: a body that slides on an axis, pulled by a mouse joint while dragged,
 * with a ball that is joined to it until launch. LockToBodyAndAxis has to come before dragging,
 * and before SetBall if the ball is to get its rail, because those joints need the axis body.
 * Health changes go through ProjectileHit, which picks a damage state from two thresholds and
 * plays a transition into it. The state is committed later, when tick calls ProjectileHit again
 * with zero damage and finds the transition finished.
 */
#include "entities/Blaster.h"

#include <cmath>
#include <cstdio>

#include "config/GameGlobal.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "entities/Ball.h"
#include "entities/Hud.h"

namespace qov {

namespace {

// The size of the Blaster art in points, used for the body when its first
// frame is missing so that the play field still works without the picture.
constexpr qe::Size kFallbackSize{80.0f, 40.0f};

constexpr qe::Color3B kIdleColour{128, 128, 255};
constexpr qe::Color3B kDown1Colour{255, 128, 0};
constexpr qe::Color3B kDown2Colour{255, 0, 0};
constexpr qe::Color3B kHitFlash{255, 64, 64};
constexpr qe::Color3B kHealToDown1Flash{255, 0, 0};
constexpr qe::Color3B kHealToIdleFlash{255, 255, 128};

constexpr float kFrameDelay = 0.1f;     // seconds per frame of the looping animations
constexpr float kExplodeDelay = 0.05f;  // seconds per explosion frame
constexpr float kHitShieldTime = 2.0f;  // seconds of invulnerability after a hit
// Allows the drag up to 1000 m/s² of acceleration whatever the ship's mass.
constexpr float kDragForcePerKg = 1000.0f;
constexpr float kDragFrequency = 5.0f;  // Hz
constexpr float kDragDampingRatio = 0.7f;
constexpr float kStopDamping = 10.0f;  // linear damping once the finger lets go
// Negative, so the push on the ball goes against the ship's motion: at 8 m/s to the right the
// impulse is -0.5, to the left.
constexpr float kHullPushFactor = -0.0625f;
constexpr float kLaunchRise = 40.0f;     // pixels above the elevation the ball leaves from
constexpr float kSteerThreshold = 2.0f;  // m/s
constexpr float kSteerLift = 0.5f;       // m/s

qe::Animation* makeAnimation(const char* name, float delay, const FrameList& frames) {
    std::vector<qe::SpriteFrame*> raw;
    raw.reserve(frames.size());
    // The raw pointers are good for this call because the caller's list holds a reference to each
    // frame.
    for (const auto& frame : frames) raw.push_back(frame.get());
    return qe::Animation::create(raw, delay, name);
}

}  // namespace

FrameList makeFrameList(const char* format, int first, int last) {
    FrameList frames;
    qe::SpriteFrameCache* cache = qe::SpriteFrameCache::inst();
    char name[128];
    // Both ends are included, so 0 to 4 asks for five frames. A frame missing from the cache is
    // skipped, which leaves a shorter or even empty list and not a null entry.
    for (int i = first; i <= last; ++i) {
        std::snprintf(name, sizeof name, format, i);
        if (qe::SpriteFrame* frame = cache->findSpriteFrame(name)) frames.emplace_back(frame);
    }
    return frames;
}

qe::RefPtr<qe::Action> createAnimation(const char* name, float delay, const FrameList& frames) {
    // This action repeats forever and so does not finish by itself; anything that waits for isDone
    // must use createTransition instead.
    return qe::RefPtr<qe::Action>(qe::RepeatForever::create(qe::Animate::create(makeAnimation(name, delay, frames))));
}

qe::RefPtr<qe::Action> createTransition(const char* name, float delay, const FrameList& frames, bool reverse) {
    // Played once so that transitionDone can see it end. The reverse form runs the same frames
    // backward, which lets one list serve both for damage and for healing.
    qe::RefPtr<qe::Action> forward(qe::Repeat::create(qe::Animate::create(makeAnimation(name, delay, frames)), 1));
    if (!reverse) return forward;
    return qe::RefPtr<qe::Action>(forward->reverse());
}

Blaster::Blaster(b2World* world, qe::Node* parent, Hud* hud) : PhysicsEntity(world, parent), m_pHud(hud) {
    GameGlobal& g = GameGlobal::inst();
    const qe::Size win = qe::Director::inst()->winSize();
    const float elevation = g.BlasterElevation.m_fValue;
    const qe::Point home(win.width / 2.0f, elevation);

    m_pIdleFrames = std::make_unique<FrameList>(makeFrameList("Blaster_Idle_%d.png", 0, 4));
    m_pDown1Frames = std::make_unique<FrameList>(makeFrameList("Blaster_Down1_Idle_%d.png", 0, 4));
    m_pDown2Frames = std::make_unique<FrameList>(makeFrameList("Blaster_Down2_Idle_%d.png", 0, 4));
    m_pTransFramesA = std::make_unique<FrameList>(makeFrameList("Blaster_Down2_Trans_%d.png", 0, 4));
    m_pTransFramesB = std::make_unique<FrameList>(makeFrameList("Blaster_Down2_Trans_%d.png", 0, 4));
    m_pGlowFrames = std::make_unique<FrameList>(makeFrameList("COLLISION_ANIMATION_%d.png", 0, 4));
    m_pShieldFrames = std::make_unique<FrameList>(makeFrameList("SHIELD_ANIMATION_0_%d.png", 0, 9));
    m_pExplodeFrames = std::make_unique<FrameList>(makeFrameList("BLASTER_EXPL_%d.png", 0, 21));

    m_pAnimAction = createAnimation("idle", kFrameDelay, *m_pIdleFrames);
    // This pointer is compared by address with the state lists to tell which animation is running,
    // so it must point at a member list and not at a copy.
    m_pCurrentFrames = m_pIdleFrames.get();
    m_pSprite = placeSprite(qe::Sprite::createWithSpriteFrameName("Blaster_Idle_0.png"), m_pParent, home, 10);
    if (m_pSprite) m_pSprite->runAction(m_pAnimAction.get());

    m_pShieldSprite =
        placeSprite(qe::Sprite::createWithSpriteFrameName("SHIELD_ANIMATION_0_0.png"), m_pParent, home, 9);
    if (m_pShieldSprite) m_pShieldSprite->setVisible(false);
    m_pGlowSprite = placeSprite(qe::Sprite::createWithSpriteFrameName("COLLISION_ANIMATION_0.png"), m_pParent, home, 8);
    if (m_pGlowSprite) m_pGlowSprite->runAction(createAnimation("coll", kFrameDelay, *m_pGlowFrames).get());

    const qe::Size size = m_pSprite ? m_pSprite->contentSize() : kFallbackSize;
    const float w = size.width;
    const float h = size.height;

    m_fHalfWidth = toMetres(w / 2.0f);
    m_fHitPoints = g.BlasterHitPoints.m_fValue;
    // Comes after the glow sprite is made, since setColour also tints it.
    setColour(kIdleColour);

    // Without a world the ship is sprites and health alone; the methods that use physics test
    // m_pBody or the joints first.
    if (!m_pWorld) return;
    const b2BodyDef def = bodyDef(b2_dynamicBody, toMetres(home));
    m_pBody = m_pWorld->CreateBody(&def);

    b2PolygonShape hull;
    // With the 80 by 40 fallback size the hull is 80 pixels wide and 10 high, its middle 16 pixels
    // above the body's origin.
    hull.SetAsBox(toMetres(w / 2.0f), toMetres(h / 8.0f), b2Vec2(0.0f, toMetres(h / 2.5f)), 0.0f);
    const b2FixtureDef hullDef = blasterHullFixtureDef(&hull);
    m_pFixture = m_pBody->CreateFixture(&hullDef);

    b2CircleShape hit;
    // In metres: at 32 pixels per metre, the scale by which 31.25 m makes 1000 pixels, this is a
    // radius of 8 pixels, far smaller than the hull is wide.
    hit.m_radius = 0.25f;
    const b2FixtureDef hitDef = blasterHitFixtureDef(&hit);
    m_pHitFixture = m_pBody->CreateFixture(&hitDef);

    // Reaches 1000 pixels either side: with the touch's y forced to the
    // elevation, any touch across the screen grabs the ship.
    b2PolygonShape grab;
    grab.SetAsBox(31.25f, 10.0f, b2Vec2(0.0f, -0.9375f), 0.0f);
    const b2FixtureDef grabDef = blasterGrabFixtureDef(&grab);
    m_pGrabFixture = m_pBody->CreateFixture(&grabDef);
}

Blaster::~Blaster() {
    // The shield and glow are parts of the ship; they go with it.
    if (m_pShieldSprite) m_pShieldSprite->removeFromParent(true);
    if (m_pGlowSprite) m_pGlowSprite->removeFromParent(true);
    m_pShieldSprite = nullptr;
    m_pGlowSprite = nullptr;
    m_pShieldAction.reset();
    m_pAnimAction.reset();
    m_pIdleFrames.reset();
    m_pDown1Frames.reset();
    m_pDown2Frames.reset();
    m_pTransFramesA.reset();
    m_pTransFramesB.reset();
    m_pExplodeFrames.reset();
    m_pShieldFrames.reset();
    m_pGlowFrames.reset();
    m_pCurrentFrames = nullptr;
    // The base destroys the body and with it the drag joint, the axis joint
    // and the ball's distance joint; the ball's own axis joint stays with the
    // ball. Forget them all so nothing here points at a destroyed joint.
    m_pDragJoint = nullptr;
    m_pBallJoint = nullptr;
    m_pBallAxisJoint = nullptr;
}

// --- Per frame

void Blaster::tick(float dt) {
    PhysicsEntity::tick(dt);
    if (m_pSprite) {
        for (qe::Sprite* part : {m_pGlowSprite, m_pShieldSprite}) {
            if (!part) continue;
            part->setPosition(m_pSprite->position());
            part->setRotation(m_pSprite->rotation());
        }
    }

    if (m_bInvulnerable) {
        m_fInvulnerableTime -= dt;
        // Clamped to zero because invulnerable adds to this value; a negative rest would shorten
        // the next shield.
        if (m_fInvulnerableTime <= 0.0f) {
            m_fInvulnerableTime = 0.0f;
            m_bInvulnerable = false;
            // The launch lock has no timer of its own and ends together with the shield.
            m_bLaunchLocked = false;
            if (m_pShieldAction) {
                if (m_pShieldSprite) {
                    m_pShieldSprite->stopAction(m_pShieldAction.get());
                    m_pShieldSprite->setVisible(false);
                }
                m_pShieldAction.reset();
            }
        }
    }

    if (m_bDragged) steerBall(dt);

    // A hit of zero costs no health and raises no shield; it lets ProjectileHit commit the new
    // state once the transition has played. While the shield is up the call is turned away, so
    // after a hit a transition of five 0.1 s frames is committed when the 2 s shield ends, not at
    // 0.5 s. The countdown above runs first, so both can happen in one tick.
    if (m_bInTransition && transitionDone()) ProjectileHit(0.0f);
}

// Nudges a free ball that lags behind a fast-moving ship back toward it.
void Blaster::steerBall(float dt) {
    if (!m_pBall || !m_pBall->m_pBody || !m_pBall->m_pSprite || !m_pSprite || !m_pBody) return;
    b2Body* ball = m_pBall->m_pBody;
    const float bx = toMetres(m_pBall->m_pSprite->position().x);
    const float px = toMetres(m_pSprite->position().x);
    b2Vec2 v = ball->GetLinearVelocity();
    const float u = m_pBody->GetLinearVelocity().x;
    const float k = GameGlobal::inst().kBall_Response.m_fValue;

    bool steer = false;
    // Acts when the ball is to the right and the ship runs left, mirrored in the branch below.
    // With the ship at -5 m/s and the ball at +3, the gap of 8 is over the threshold: the ball
    // turns to -3 and, still slower than the ship, gains more leftward speed in proportion to its
    // distance. A ball within 2 m/s of the ship's speed is left alone.
    if (bx > px && u < -kSteerThreshold) {
        if (std::fabs(v.x - u) > kSteerThreshold) {
            steer = true;
            if (v.x > 0.0f) v.x = -v.x;
            if (v.x > u) v.x -= k * std::fabs(bx - px) * dt;
        }
    } else if (bx < px && u > kSteerThreshold) {
        if (std::fabs(v.x - u) > kSteerThreshold) {
            steer = true;
            if (v.x < 0.0f) v.x = -v.x;
            if (v.x < u) v.x += k * std::fabs(bx - px) * dt;
        }
    }
    if (!steer) return;
    // A steered ball that is falling, or rising at no more than 0.5 m/s, is also pulled down; a
    // faster climb is not slowed.
    if (v.y <= kSteerLift) v.y -= k * dt;
    if (ball->GetType() != b2_staticBody) ball->SetLinearVelocity(v);  // wakes it when v is not zero
}

// --- Axis, ball and launch

void Blaster::LockToBodyAndAxis(b2Body* body, const b2Vec2& axis) {
    if (!m_pWorld || !m_pBody || !body) return;
    b2PrismaticJointDef def;
    // The ship can now move along the axis but neither across it nor turn. The body is kept
    // because the drag spring, the ball's rail and the ghost's joints are all fixed to it.
    def.Initialize(m_pBody, body, m_pBody->GetWorldCenter(), axis);
    def.enableLimit = false;
    def.enableMotor = false;
    def.collideConnected = true;
    m_pWorld->CreateJoint(&def);
    m_pAxisBody = body;
}

void Blaster::SetBall(Ball* ball) {
    // Joints to a former ball must go before the pointer changes, or AttachBall would take them
    // for the new ball's and return. Setting the same ball again keeps its joints.
    if (ball != m_pBall) destroyBallJoints();
    m_pBall = ball;
    if (m_pBall) AttachBall();
}

void Blaster::AttachBall() {
    // Either joint means the ball is already docked, so a repeated call does not stack a second
    // pair.
    if (m_pBallJoint || m_pBallAxisJoint) return;
    if (!m_pWorld || !m_pBody || !m_pBall || !m_pBall->m_pBody) return;
    GameGlobal& g = GameGlobal::inst();
    b2Body* ball = m_pBall->m_pBody;

    // The rod's upper end is at docking height above the ship, and its length is the distance to
    // the ball at this moment. A ball placed at the docking point first, as DockBall does, gets a
    // rod of almost no length.
    const b2Vec2 anchorOnBlaster(m_pBody->GetWorldCenter().x,
                                 toMetres(g.BlasterBallOffset.m_fValue + g.BlasterElevation.m_fValue));
    b2DistanceJointDef rod;
    rod.Initialize(m_pBody, ball, anchorOnBlaster, ball->GetWorldCenter());
    // Rigid: the ball rides exactly where it was joined.
    rod.minLength = rod.length;
    rod.maxLength = rod.length;
    rod.stiffness = 0.0f;
    rod.damping = 0.0f;
    rod.collideConnected = false;
    m_pBallJoint = static_cast<b2DistanceJoint*>(m_pWorld->CreateJoint(&rod));

    // Without an axis body (not locked yet) the ball rides on the rod alone.
    if (!m_pAxisBody) return;
    b2PrismaticJointDef rail;
    // Holds the ball at its present height while the rod carries it sideways with the ship.
    rail.Initialize(ball, m_pAxisBody, ball->GetWorldCenter(), b2Vec2(1.0f, 0.0f));
    rail.enableLimit = false;
    rail.enableMotor = false;
    rail.collideConnected = true;
    m_pBallAxisJoint = static_cast<b2PrismaticJoint*>(m_pWorld->CreateJoint(&rail));
}

void Blaster::DockBall() {
    if (!m_pBody || !m_pBall || !m_pBall->m_pBody) return;
    GameGlobal& g = GameGlobal::inst();
    b2Body* ball = m_pBall->m_pBody;
    if (ball->GetType() != b2_staticBody) {
        // The ball is stopped and moved before it is joined, since both joints take their geometry
        // from where the ball is then. Left-over speed would pull at the ship through the rod.
        ball->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        ball->SetAngularVelocity(0.0f);
    }
    ball->SetTransform(
        b2Vec2(m_pBody->GetPosition().x, toMetres(g.BlasterBallOffset.m_fValue + g.BlasterElevation.m_fValue)), 0.0f);
    AttachBall();
}

void Blaster::LaunchBall(const b2Vec2& target) {
    // The rod's presence is what counts as docked, so a ball in flight cannot be launched again.
    // The lock matters just while the shield lasts.
    if (!m_pBallJoint || (m_bInvulnerable && m_bLaunchLocked)) return;
    if (!m_pBody || !m_pBall || !m_pBall->m_pBody) return;
    GameGlobal& g = GameGlobal::inst();
    b2Body* ball = m_pBall->m_pBody;

    // The ball starts 40 pixels above the ship's elevation, whatever the docking offset is.
    ball->SetTransform(b2Vec2(m_pBody->GetPosition().x, toMetres(g.BlasterElevation.m_fValue + kLaunchRise)), 0.0f);
    destroyBallJoints();

    const b2Vec2 d = target - m_pBody->GetWorldCenter();
    const float length = d.Length();
    // Only the sideways part follows the aim; the upward part is the full k. A target 3 m right
    // and 4 m up has length 5, so n is 0.6 and the impulse is (0.6k, k). As n stays within -1 to
    // 1, the impulse itself is at least 45 degrees steep, even for a target level with the ship or
    // below it. The length test avoids dividing by zero.
    const float n = length >= b2_epsilon ? d.x / length : d.x;
    if (ball->GetType() == b2_dynamicBody) {
        const float k = g.kBall_Release_Impulse.m_fValue;
        ball->SetAwake(true);
        ball->ApplyLinearImpulse(b2Vec2(k * n, k), ball->GetWorldCenter(), true);
    }
}

void Blaster::BallHit() {
    if (!m_pBody || !m_pBall || !m_pBall->m_pBody) return;
    b2Body* ball = m_pBall->m_pBody;
    if (ball->GetType() != b2_dynamicBody) return;
    ball->SetAwake(true);
    ball->ApplyLinearImpulse(b2Vec2(kHullPushFactor * m_pBody->GetLinearVelocity().x, 0.0f), ball->GetWorldCenter(),
                             true);
}

void Blaster::destroyBallJoints() {
    if (!m_pWorld) return;
    if (m_pBallJoint) m_pWorld->DestroyJoint(m_pBallJoint);
    if (m_pBallAxisJoint) m_pWorld->DestroyJoint(m_pBallAxisJoint);
    // Box2D has freed the joints, and null here is also how AttachBall and LaunchBall know that
    // the ball is free.
    m_pBallJoint = nullptr;
    m_pBallAxisJoint = nullptr;
}

// --- Dragging

void Blaster::EnableDrag(b2Vec2& point) {
    if (m_fHitPoints <= 0.0f) return;
    // Changes the caller's point, and does so before the checks below, so the caller gets the
    // forced height even when no drag begins.
    point.y = toMetres(GameGlobal::inst().BlasterElevation.m_fValue);
    if (!m_pWorld || !m_pBody || !m_pGrabFixture || !m_pAxisBody) return;
    if (!m_pGrabFixture->TestPoint(point)) return;
    // One drag at a time: a second joint would pull against the first and
    // be lost to DisableDrag.
    if (m_pDragJoint) {
        m_pWorld->DestroyJoint(m_pDragJoint);
        m_pDragJoint = nullptr;
    }
    b2MouseJointDef def;
    def.bodyA = m_pAxisBody;
    def.bodyB = m_pBody;
    // The first target becomes the point by which the ship is held, so a touch 200 pixels to its
    // side drags it at that offset and does not make it jump under the finger.
    def.target = point;
    def.maxForce = kDragForcePerKg * m_pBody->GetMass();
    b2LinearStiffness(def.stiffness, def.damping, kDragFrequency, kDragDampingRatio, def.bodyA, def.bodyB);
    def.collideConnected = true;
    m_pDragJoint = static_cast<b2MouseJoint*>(m_pWorld->CreateJoint(&def));
    m_pBody->SetAwake(true);
    // Lifts the damping that the last DisableDrag left, which would make the ship sluggish under
    // the finger.
    m_pBody->SetLinearDamping(0.0f);
}

void Blaster::UpdateDrag(b2Vec2& point) {
    if (m_fHitPoints <= 0.0f) return;
    // Switches on tick's steering of the ball, whether or not a drag joint exists.
    m_bDragged = true;
    point.y = toMetres(GameGlobal::inst().BlasterElevation.m_fValue);
    if (m_pDragJoint) m_pDragJoint->SetTarget(point);
}

void Blaster::DisableDrag() {
    if (!m_pDragJoint) return;
    if (m_pWorld) m_pWorld->DestroyJoint(m_pDragJoint);
    m_pDragJoint = nullptr;
    // With a step of 1/60 s this takes about a seventh of the speed per step, so the ship glides
    // briefly to a stop. Without a drag there is nothing to end and the damping stays as it is.
    if (m_pBody) m_pBody->SetLinearDamping(kStopDamping);
}

// --- Health

void Blaster::invulnerable(float seconds, bool lockLaunch) {
    // The latest call decides the lock, while the times add up: 2 s more with 1.5 s left makes 3.5
    // s.
    m_bLaunchLocked = lockLaunch;
    m_fInvulnerableTime += seconds;
    // The shield animation is already running, so it is not started twice; tick stops just the one
    // action kept in m_pShieldAction.
    if (m_bInvulnerable) return;
    m_bInvulnerable = true;
    m_pShieldAction = createAnimation("shield", kFrameDelay, *m_pShieldFrames);
    if (m_pShieldSprite) {
        m_pShieldSprite->setVisible(true);
        m_pShieldSprite->runAction(m_pShieldAction.get());
    }
}

void Blaster::awardHitpoint(float amount) {
    if (m_fHitPoints >= GameGlobal::inst().BlasterHitPoints.m_fValue) return;
    qe::log("Awarding :%f points", static_cast<double>(amount));
    // An award is a negative hit, so it passes the same thresholds and, like a hit, does nothing
    // while the ship is invulnerable.
    ProjectileHit(-amount);
}

bool Blaster::stateChanged() {
    const bool changed = m_bStateChanged;
    // Reading clears the flag, so each change is reported to a single caller; a second reader
    // would miss it.
    m_bStateChanged = false;
    return changed;
}

// Takes health away, or gives it for a negative value, and moves the ship toward the state that
// the result calls for. Crossing a threshold starts a transition and returns; a later call that
// finds it played commits the state. If health moves on meanwhile, the running transition is not
// restarted, and the state committed is the one that fits the health at that time.
void Blaster::ProjectileHit(float damage) {
    if (m_bInvulnerable) return;
    // Raised before the health drops, so further hits in the next 2 s are turned away. The launch
    // stays unlocked: a docked ball can still be fired.
    if (damage > 0.0f) invulnerable(kHitShieldTime, false);

    GameGlobal& g = GameGlobal::inst();
    const float t1 = g.BlasterDownState1Health.m_fValue;
    const float t2 = g.BlasterDownState2Health.m_fValue;
    m_fHitPoints -= damage;
    const float hp = m_fHitPoints;

    if (hp <= 0.0f) {
        // Unlike the other states this does not wait for a running transition but replaces it. The
        // explosion is not followed by a commit, and later calls just make sure that the drag is
        // off.
        if (m_pCurrentFrames != m_pExplodeFrames.get()) {
            startTransition(createTransition("trans3", kExplodeDelay, *m_pExplodeFrames, false),
                            m_pExplodeFrames.get());
            DisableDrag();
            return;
        }
        DisableDrag();
    } else if (hp <= t2) {
        if (m_pCurrentFrames != m_pDown2Frames.get()) {
            if (!m_bInTransition) {
                startTransition(createTransition("trans2", kFrameDelay, *m_pTransFramesB, false),
                                m_pTransFramesB.get());
                setColour(kDown2Colour);
                flashFrom(kHitFlash);
                return;
            }
            if (transitionDone()) commitState(kState_Down2);
        }
    } else if (hp <= t1) {
        if (m_pCurrentFrames != m_pDown1Frames.get()) {
            if (!m_bInTransition) {
                // This state is entered from both sides: a hit plays the first list forward, while
                // healing out of the worse state plays the second one backward.
                const bool healing = damage < 0.0f;
                FrameList* frames = healing ? m_pTransFramesB.get() : m_pTransFramesA.get();
                startTransition(createTransition("trans1", kFrameDelay, *frames, healing), frames);
                setColour(kDown1Colour);
                flashFrom(healing ? kHealToDown1Flash : kHitFlash);
                return;
            }
            if (transitionDone()) commitState(kState_Down1);
        }
    } else {
        if (m_pCurrentFrames != m_pIdleFrames.get()) {
            if (!m_bInTransition) {
                startTransition(createTransition("trans0", kFrameDelay, *m_pTransFramesA, true), m_pTransFramesA.get());
                setColour(kIdleColour);
                flashFrom(kHealToIdleFlash);
                return;
            }
            if (transitionDone()) commitState(kState_Idle);
        }
    }

    // Reached when no transition was started, so a hit that stays within its state still shows.
    if (damage > 0.0f) flashFrom(kHitFlash);
}

void Blaster::startTransition(qe::RefPtr<qe::Action> transition, const FrameList* frames) {
    m_bInTransition = false;
    if (m_pAnimAction && m_pSprite) m_pSprite->stopAction(m_pAnimAction.get());
    m_pAnimAction = std::move(transition);
    if (m_pSprite) m_pSprite->runAction(m_pAnimAction.get());
    m_bInTransition = true;
    // A transition list matches none of the three resting lists, so ProjectileHit goes on to
    // commitState whichever state the health points to by then.
    m_pCurrentFrames = frames;
}

void Blaster::commitState(eState state) {
    static const char* const kNames[] = {"idle", "down1", "down2"};
    // Names and lists are indexed by eState, so their order has to match the enum's values.
    const FrameList* lists[] = {m_pIdleFrames.get(), m_pDown1Frames.get(), m_pDown2Frames.get()};
    m_bStateChanged = true;
    m_eState = state;
    // The finished transition is removed before m_pAnimAction is overwritten, as this is the
    // pointer by which it can be stopped.
    if (m_pAnimAction && m_pSprite) m_pSprite->stopAction(m_pAnimAction.get());
    m_bInTransition = false;
    m_pAnimAction = createAnimation(kNames[state], kFrameDelay, *lists[state]);
    if (m_pSprite) m_pSprite->runAction(m_pAnimAction.get());
    m_pCurrentFrames = lists[state];
}

// A transition with nothing to show it on counts as played.
bool Blaster::transitionDone() const { return !m_pSprite || !m_pAnimAction || m_pAnimAction->isDone(); }

void Blaster::flashFrom(const qe::Color3B& from) {
    // The flash ends in the current state colour, so callers that change state call setColour
    // first; otherwise it would settle on the old one.
    if (m_pHud) m_pHud->flash(from, m_cColour, 1.0f);
}

void Blaster::setColour(const qe::Color3B& colour) {
    m_cColour = colour;
    if (m_pGlowSprite) m_pGlowSprite->setColor(colour);
}

}  // namespace qov
