#pragma once
// The player's ship. It slides along the axis body on a prismatic joint,
// follows the finger through a mouse joint, carries the docked ball on two
// joints and launches it, and shows its health through three looping
// animations joined by one-shot transitions, a tinted glow, a shield while
// invulnerable and a flash of the HUD frame.

#include <memory>
#include <vector>

#include "engine/Action.h"
#include "engine/Geometry.h"
#include "engine/SpriteFrame.h"
#include "entities/PhysicsEntity.h"

namespace qov {

class Ball;
class Hud;

// Frames of one animation, in order; frames missing from the cache are
// left out, so a list may be shorter than its range.
using FrameList = std::vector<qe::RefPtr<qe::SpriteFrame>>;

// The frames named by printf-style `format` (one %d) for first..last.
FrameList makeFrameList(const char* format, int first, int last);

// Animation `name` with `delay` seconds per frame, repeated forever.
qe::RefPtr<qe::Action> createAnimation(const char* name, float delay, const FrameList& frames);
// The same animation played once; backward when `reverse`.
qe::RefPtr<qe::Action> createTransition(const char* name, float delay, const FrameList& frames, bool reverse);

class Blaster : public PhysicsEntity {
public:
    enum eState {
        kState_Idle = 0,
        kState_Down1 = 1,
        kState_Down2 = 2,
    };

    // parent: where the Blaster's sprites go (the Blaster sheet).
    Blaster(b2World* world, qe::Node* parent, Hud* hud);
    ~Blaster() override;

    void tick(float dt) override;

    // Slides the Blaster along `axis` (unit vector) on `body`; that body also
    // anchors the docked ball and the drag.
    void LockToBodyAndAxis(b2Body* body, const b2Vec2& axis);
    // Stores the ball and docks it. Null lets go of the ball (its joints go).
    void SetBall(Ball* ball);
    void AttachBall();
    void DockBall();
    // target in metres. Only the horizontal part follows the target.
    void LaunchBall(const b2Vec2& target);
    void BallHit();

    // point: the touch in metres; its y becomes the Blaster's elevation.
    void EnableDrag(b2Vec2& point);
    void UpdateDrag(b2Vec2& point);
    void DisableDrag();

    // Damage (> 0), healing (< 0) or the zero call that commits a finished
    // transition.
    void ProjectileHit(float damage);
    void awardHitpoint(float amount);
    void invulnerable(float seconds, bool lockLaunch);
    // True once after a new state's looping animation started.
    bool stateChanged();

    b2Fixture* m_pGrabFixture = nullptr;           // sensor: the touch test for dragging
    b2Fixture* m_pHitFixture = nullptr;            // what bullets and enemies hit
    b2MouseJoint* m_pDragJoint = nullptr;          // only while dragged
    b2Body* m_pAxisBody = nullptr;                 // not owned
    b2DistanceJoint* m_pBallJoint = nullptr;       // only while the ball is docked
    b2PrismaticJoint* m_pBallAxisJoint = nullptr;  // only while the ball is docked
    bool m_bStateChanged = false;
    Ball* m_pBall = nullptr;               // not owned
    Hud* m_pHud = nullptr;                 // not owned
    qe::Color3B m_cColour{128, 128, 255};  // health colour
    float m_fHitPoints = 0.0f;
    eState m_eState = kState_Idle;  // committed state
    std::unique_ptr<FrameList> m_pIdleFrames;
    std::unique_ptr<FrameList> m_pDown1Frames;
    std::unique_ptr<FrameList> m_pDown2Frames;
    std::unique_ptr<FrameList> m_pTransFramesA;
    std::unique_ptr<FrameList> m_pTransFramesB;
    std::unique_ptr<FrameList> m_pExplodeFrames;
    std::unique_ptr<FrameList> m_pShieldFrames;
    std::unique_ptr<FrameList> m_pGlowFrames;
    qe::RefPtr<qe::Action> m_pAnimAction;    // on the Blaster sprite
    qe::RefPtr<qe::Action> m_pShieldAction;  // while the shield shows
    bool m_bInTransition = false;
    const FrameList* m_pCurrentFrames = nullptr;  // compared by identity
    qe::Sprite* m_pGlowSprite = nullptr;
    qe::Sprite* m_pShieldSprite = nullptr;
    bool m_bDragged = false;  // first drag update seen: ball steering on
    bool m_bInvulnerable = false;
    bool m_bLaunchLocked = false;
    float m_fInvulnerableTime = 0.0f;  // seconds

private:
    void startTransition(qe::RefPtr<qe::Action> transition, const FrameList* frames);
    void commitState(eState state);
    void flashFrom(const qe::Color3B& from);
    void setColour(const qe::Color3B& colour);
    bool transitionDone() const;
    void destroyBallJoints();
    void steerBall(float dt);
};

}  // namespace qov
