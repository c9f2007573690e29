/*
 * Carries out the timed, instant and composite actions through one contract: step returns a
 * negative number while running, or the time left over once ended. Interval actions turn elapsed
 * time into a fraction and hand it to update, which works from values captured in startWithTarget.
 * Composites start and step their children themselves, passing leftover time from one child to the
 * next. Starting must therefore come before stepping, and a restart captures the node's state
 * afresh.
 */
#include "engine/Actions.h"

#include <algorithm>

#include "engine/Node.h"

namespace qe {

// --- IntervalAction

void IntervalAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_dElapsed = 0.0;
}

float IntervalAction::step(float dt) {
    // With a duration of 0.3, an elapsed time of 0.25 and a dt of 0.1, the sum is 0.35: t is held
    // at 1, so update lands exactly on the end value, and about 0.05 is returned for whatever
    // follows.
    m_dElapsed += dt;
    const bool finished = m_dElapsed >= m_fDuration;
    // A duration of zero goes straight to t = 1, which avoids dividing by zero and still applies
    // the end value once.
    const float t = m_fDuration > 0.0f ? static_cast<float>(std::min(1.0, m_dElapsed / m_fDuration)) : 1.0f;
    if (m_pTarget) update(t);
    if (!finished) return -1.0f;
    m_bDone = true;
    return static_cast<float>(m_dElapsed - m_fDuration);
}

DelayTime* DelayTime::create(float seconds) {
    auto* action = new DelayTime(seconds);
    action->autorelease();
    return action;
}

// --- MoveTo / MoveBy

MoveTo* MoveTo::create(float seconds, Point position) {
    auto* action = new MoveTo(seconds, position);
    action->autorelease();
    return action;
}

void MoveTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // The start is read here rather than in create, so a move later in a sequence begins where the
    // earlier actions left the node.
    m_start = target->position();
}

void MoveTo::update(float t) { m_pTarget->setPosition(m_start + (m_end - m_start) * t); }

MoveBy* MoveBy::create(float seconds, Point delta) {
    auto* action = new MoveBy(seconds, delta);
    action->autorelease();
    return action;
}

void MoveBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    m_start = target->position();
}

// Each position is computed from the stored start, not from the last one, so rounding does not
// build up and other changes to the position during the move are overwritten.
void MoveBy::update(float t) { m_pTarget->setPosition(m_start + m_delta * t); }

// --- FadeTo / ScaleTo

FadeTo* FadeTo::create(float seconds, std::uint8_t opacity) {
    auto* action = new FadeTo(seconds, opacity);
    action->autorelease();
    return action;
}

void FadeTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    m_uStart = target->opacity();
}

void FadeTo::update(float t) {
    const float value = m_uStart + (static_cast<float>(m_uEnd) - m_uStart) * t;
    // Adding 0.5 before the cast rounds to the nearest level: halfway from 0 to 255 is 127.5,
    // which becomes 128. The clamp keeps the value within what the cast can hold, since 255 + 0.5
    // would otherwise pass the top.
    m_pTarget->setOpacity(static_cast<std::uint8_t>(std::clamp(value + 0.5f, 0.0f, 255.0f)));
}

ScaleTo* ScaleTo::create(float seconds, float scaleX, float scaleY) {
    auto* action = new ScaleTo(seconds, scaleX, scaleY);
    action->autorelease();
    return action;
}

void ScaleTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    m_fStartX = target->scaleX();
    m_fStartY = target->scaleY();
}

void ScaleTo::update(float t) {
    m_pTarget->setScaleX(m_fStartX + (m_fEndX - m_fStartX) * t);
    m_pTarget->setScaleY(m_fStartY + (m_fEndY - m_fStartY) * t);
}

// --- CallFunc

CallFunc* CallFunc::create(std::function<void()> function) {
    auto* action = new CallFunc();
    action->m_function = std::move(function);
    action->autorelease();
    return action;
}

CallFunc* CallFunc::create(std::function<void(Node*)> function) {
    auto* action = new CallFunc();
    action->m_nodeFunction = std::move(function);
    action->autorelease();
    return action;
}

float CallFunc::step(float dt) {
    m_bDone = true;
    // Taken before the call-backs run, because one of them may stop this action and so clear
    // m_pTarget.
    Node* target = m_pTarget;
    if (m_function) m_function();
    if (m_nodeFunction) m_nodeFunction(target);
    return dt;
}

Action* CallFunc::reverse() const {
    auto* copy = new CallFunc();
    copy->m_function = m_function;
    copy->m_nodeFunction = m_nodeFunction;
    copy->autorelease();
    return copy;
}

// --- Sequence

Sequence* Sequence::create(std::initializer_list<Action*> actions) { return create(std::vector<Action*>(actions)); }

// Null entries are dropped, so a caller can pass an optional action without testing it first.
Sequence* Sequence::create(const std::vector<Action*>& actions) {
    auto* sequence = new Sequence();
    for (Action* action : actions)
        if (action) sequence->m_vActions.emplace_back(action);
    sequence->autorelease();
    return sequence;
}

void Sequence::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_uCurrent = 0;
    // Just the first child starts now; each later one starts when its predecessor ends and reads
    // the node's state at that moment.
    if (!m_vActions.empty()) m_vActions[0]->startWithTarget(target);
}

float Sequence::step(float dt) {
    while (m_uCurrent < m_vActions.size()) {
        Node* target = m_pTarget;
        const float left = m_vActions[m_uCurrent]->step(dt);
        // A call-back may have stopped this very sequence.
        if (!m_pTarget) return -1.0f;
        if (left < 0.0f) return -1.0f;
        // A 0.1 s delay followed by a 0.2 s move, stepped by 0.15, spends 0.1 on the delay and
        // gives the move the remaining 0.05 in the same call.
        dt = left;
        if (++m_uCurrent < m_vActions.size()) m_vActions[m_uCurrent]->startWithTarget(target);
    }
    m_bDone = true;
    return dt;
}

void Sequence::stop() {
    // m_uCurrent equals the size once the last child has ended, or when the list is empty; there
    // is then no current child to stop.
    if (m_uCurrent < m_vActions.size()) m_vActions[m_uCurrent]->stop();
    Action::stop();
}

Action* Sequence::reverse() const {
    std::vector<Action*> reversed;
    for (auto it = m_vActions.rbegin(); it != m_vActions.rend(); ++it) {
        Action* back = (*it)->reverse();
        // One child without a reverse leaves the whole sequence without one, rather than playing
        // back with a gap.
        if (!back) return nullptr;
        reversed.push_back(back);
    }
    return create(reversed);
}

float Sequence::duration() const {
    float total = 0.0f;
    for (const auto& action : m_vActions) {
        if (action->duration() < 0.0f) return -1.0f;
        total += action->duration();
    }
    return total;
}

// --- Repeat

Repeat* Repeat::create(Action* action, unsigned int times) {
    auto* repeat = new Repeat();
    repeat->m_pInner = action;
    repeat->m_uTimes = times;
    repeat->autorelease();
    return repeat;
}

void Repeat::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_uCompleted = 0;
    m_pInner->startWithTarget(target);
}

float Repeat::step(float dt) {
    // Zero repeats end at once with all of dt unused, and the inner action is not stepped.
    if (m_uTimes == 0) {
        m_bDone = true;
        return dt;
    }
    Node* target = m_pTarget;
    float left = m_pInner->step(dt);
    // The target is tested again because a call-back inside the inner action may have stopped this
    // repeat, which must then not restart it.
    while (left >= 0.0f && m_pTarget) {
        // Two repeats of a 0.1 s action stepped by 0.25: the first leaves 0.15, the second leaves
        // 0.05, and that 0.05 is returned.
        if (++m_uCompleted >= m_uTimes) {
            m_bDone = true;
            return left;
        }
        m_pInner->startWithTarget(target);
        // An instant inner action runs once per frame, not all at once.
        if (m_pInner->duration() <= 0.0f) return -1.0f;
        left = m_pInner->step(left);
    }
    return -1.0f;
}

void Repeat::stop() {
    m_pInner->stop();
    Action::stop();
}

Action* Repeat::reverse() const {
    Action* back = m_pInner->reverse();
    return back ? create(back, m_uTimes) : nullptr;
}

// --- RepeatForever

RepeatForever* RepeatForever::create(Action* action) {
    auto* repeat = new RepeatForever();
    repeat->m_pInner = action;
    repeat->autorelease();
    return repeat;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_pInner->startWithTarget(target);
}

float RepeatForever::step(float dt) {
    Node* target = m_pTarget;
    float left = m_pInner->step(dt);
    while (left >= 0.0f && m_pTarget) {
        m_pInner->startWithTarget(target);
        // An inner action of zero length hands back all the time it is given, so left would never
        // turn negative and this loop would not end. Leaving here runs it once per step instead.
        if (m_pInner->duration() <= 0.0f) break;
        left = m_pInner->step(left);
    }
    return -1.0f;
}

void RepeatForever::stop() {
    m_pInner->stop();
    Action::stop();
}

Action* RepeatForever::reverse() const {
    Action* back = m_pInner->reverse();
    return back ? create(back) : nullptr;
}

}  // namespace qe
