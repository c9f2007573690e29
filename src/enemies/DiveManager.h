#pragma once
// An enemy's dive at the Blaster: a wobble, the dive, a pause at the
// bottom (following the Blaster in distract mode) and the climb back.
// While it is not idle it moves the enemy's body in place of the enemy's
// own movement. Positions in metres (the body's origin).

#include <box2d/box2d.h>

namespace qov {

class Enemy;

class DiveManager {
public:
    enum eState {
        kDiveIdle = 0,
        kDiveShake = 1,
        kDiveAttack = 2,
        kDiveHover = 3,
        kDiveReturn = 4,
    };

    explicit DiveManager(Enemy* enemy);

    // Enters a state and does its entry work.
    void SetState(eState state);
    // One frame of the current state; nothing while idle.
    void Process(float dt);

    void Shake(float dt);
    void Dive(float dt);
    void Return(float dt);
    // Turns the enemy's body toward the target; dt is not used.
    void LookAtEnemy(float dt);

    Enemy* m_pEnemy;  // the enemy it is part of (lives in it)
    eState m_eState = kDiveIdle;
    b2Vec2 m_vStart{0.0f, 0.0f};     // metres: where the dive began
    float m_fShakeTime = 0.0f;       // seconds of wobble left
    float m_fShakeElapsed = 0.0f;    // seconds of wobble so far (its phase)
    b2Vec2 m_vTarget{0.0f, 0.0f};    // metres: the point the dive aims at
    b2Vec2 m_vVelocity{0.0f, 0.0f};  // impulse per second while diving or returning
    float m_fSpeed = 0.0f;           // drawn when the dive begins
    b2Vec2 m_vOffset{0.0f, 0.0f};    // metres, added to the target in distract mode
    float m_fHoverTime = 0.0f;       // seconds of hover left
};

}  // namespace qov
