#include "enemies/DiveManager.h"

#include <algorithm>
#include <cmath>

#include "enemies/Enemy.h"
#include "enemies/RandomDraw.h"
#include "engine/Maths.h"

namespace qov {

namespace {

constexpr float kShakeTime = 0.15f;           // seconds of wobble before a dive
constexpr float kShakeRate = 20.0f;           // radians of phase per second
constexpr float kShakeAmplitude = 0.785398f;  // radians: +-45 degrees
constexpr float kHoverTime = 3.0f;            // seconds at the bottom (distract mode)
constexpr float kBottomReach = 0.5f;          // metres above the target that end a dive
constexpr float kHomeReach = 0.2f;            // metres below the start that end a return
constexpr float kDamping = 2.5f;              // once a dive has run

// Divides by the length unless it is below the float epsilon.
b2Vec2 normalised(b2Vec2 v) {
    v.Normalize();
    return v;
}

void setAngle(b2Body* body, float angle) { body->SetTransform(body->GetPosition(), angle); }

void applyFor(b2Body* body, const b2Vec2& perSecond, float dt) {
    body->ApplyLinearImpulse(b2Vec2(perSecond.x * dt, perSecond.y * dt), body->GetPosition(), true);
}

}  // namespace

DiveManager::DiveManager(Enemy* enemy) : m_pEnemy(enemy) {}

void DiveManager::SetState(eState state) {
    m_eState = state;
    b2Body* body = m_pEnemy ? m_pEnemy->m_pBody : nullptr;
    switch (state) {
        case kDiveIdle:
            if (body) setAngle(body, 0.0f);
            m_fShakeElapsed = 0.0f;
            break;
        case kDiveShake: m_fShakeTime = kShakeTime; break;
        case kDiveAttack: {
            m_vOffset.SetZero();
            const float low = m_pEnemy ? m_pEnemy->m_fLowSpeed : 0.0f;
            const float high = m_pEnemy ? m_pEnemy->m_fHighSpeed : 0.0f;
            m_fSpeed = static_cast<float>(low + drawUniform() * (high - low));
            if (!body) break;
            setAngle(body, 0.0f);
            m_vStart = body->GetPosition();
            // Without a target the dive aims at its own start, so it ends at
            // once and the enemy goes back to its own movement.
            const b2Body* target = m_pEnemy->GetTargetBody();
            m_vTarget = target ? target->GetPosition() : m_vStart;
            if (m_pEnemy->m_iMoveMode == Enemy::kMoveDistract) {
                const float ox = static_cast<float>(drawUniform() + 0.25);
                const float oy = static_cast<float>(drawUniform() + 0.25);
                m_vOffset.Set(ox, oy);
            }
            m_vVelocity = m_fSpeed * normalised(m_vTarget - m_vStart);
            break;
        }
        case kDiveHover: m_fHoverTime = kHoverTime; break;
        case kDiveReturn: m_vVelocity = m_fSpeed * normalised(m_vStart - m_vTarget); break;
    }
}

void DiveManager::Process(float dt) {
    switch (m_eState) {
        case kDiveIdle: break;
        case kDiveShake: Shake(dt); break;
        case kDiveAttack: Dive(dt); break;
        case kDiveReturn: Return(dt); break;
        case kDiveHover: {
            if (!m_pEnemy || m_pEnemy->m_iMoveMode != Enemy::kMoveDistract) {
                SetState(kDiveReturn);
                break;
            }
            m_fHoverTime = std::clamp(m_fHoverTime - dt, 0.0f, kHoverTime);
            if (m_fHoverTime == 0.0f) {
                SetState(kDiveReturn);
                break;
            }
            LookAtEnemy(dt);
            b2Body* body = m_pEnemy->m_pBody;
            const b2Body* target = m_pEnemy->GetTargetBody();
            if (body && target) {
                // Sideways only: the enemy follows the Blaster along its line.
                const b2Vec2 n = normalised(target->GetPosition() - body->GetPosition() + m_vOffset);
                applyFor(body, b2Vec2(n.x, 0.0f), dt);
            }
            break;
        }
    }
}

void DiveManager::Shake(float dt) {
    m_fShakeTime -= dt;
    m_fShakeElapsed += dt;
    if (m_fShakeTime <= 0.0f) {
        SetState(kDiveAttack);
        return;
    }
    if (m_pEnemy && m_pEnemy->m_pBody)
        setAngle(m_pEnemy->m_pBody, qe::maths::cos(kShakeRate * m_fShakeElapsed) * kShakeAmplitude);
}

void DiveManager::Dive(float dt) {
    b2Body* body = m_pEnemy ? m_pEnemy->m_pBody : nullptr;
    if (!body) return;
    if (m_pEnemy->m_iMoveMode == Enemy::kMoveDistract) {
        if (const b2Body* target = m_pEnemy->GetTargetBody()) {
            m_vTarget = target->GetPosition() + m_vOffset;
            // Unit length on purpose: a distracting dive is slow.
            m_vVelocity = normalised(m_vTarget - body->GetPosition());
        }
    }
    LookAtEnemy(dt);
    if (body->GetPosition().y - m_vTarget.y < kBottomReach) {
        body->SetLinearDamping(kDamping);
        SetState(kDiveHover);
        return;
    }
    applyFor(body, m_vVelocity, dt);
}

void DiveManager::Return(float dt) {
    b2Body* body = m_pEnemy ? m_pEnemy->m_pBody : nullptr;
    if (!body) return;
    LookAtEnemy(dt);
    if (m_vStart.y - body->GetPosition().y < kHomeReach) {
        body->SetLinearDamping(kDamping);
        SetState(kDiveIdle);
        return;
    }
    applyFor(body, m_vVelocity, dt);
}

void DiveManager::LookAtEnemy(float) {
    b2Body* body = m_pEnemy ? m_pEnemy->m_pBody : nullptr;
    const b2Body* target = m_pEnemy ? m_pEnemy->GetTargetBody() : nullptr;
    if (!body || !target) return;
    const b2Vec2 t = target->GetPosition();
    const b2Vec2 e = body->GetPosition();
    // The turn is the angle between the two lines from the origin through
    // the target and the enemy; with either on y = 0 there is no such
    // angle, and the body keeps the one it has.
    if (t.y == 0.0f || e.y == 0.0f) return;
    const float a = t.x / t.y;
    const float b = e.x / e.y;
    const float denominator = a * b + 1.0f;
    const float angle =
        denominator == 0.0f ? std::copysign(0.5f * b2_pi, a - b) : qe::maths::atan((a - b) / denominator);
    setAngle(body, angle);
}

}  // namespace qov
