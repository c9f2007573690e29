/*
 * Splits actions into those that own a clock and those that drive other actions. IntervalAction
 * keeps the elapsed time and leaves the visible change to each subclass's update, while Sequence,
 * Repeat and RepeatForever hold their children by RefPtr and forward start, step and stop to them.
 * Composites can be nested, since they use their children just through the Action interface. A
 * reverse is a separate new action; MoveTo, FadeTo and ScaleTo inherit the nullptr one, and so
 * does a composite holding one of them in effect.
 */
#pragma once
// The actions the game uses: timed changes (move, fade, scale, delay),
// instant call-backs, and the composites sequence, repeat and repeat-forever.
// Each is made by its static create and autoreleased.

#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/Action.h"
#include "engine/Geometry.h"

namespace qe {

// Common ground of the actions that last a fixed time.
class IntervalAction : public Action {
public:
    // Sets the clock back to zero, which is what lets a repeat run the same object again.
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    float duration() const override { return m_fDuration; }
    // Can exceed the duration after the last step, as the overshoot is not trimmed.
    double elapsed() const { return m_dElapsed; }

protected:
    explicit IntervalAction(float duration) : m_fDuration(duration) {}
    // t runs from 0 to 1 over the duration.
    virtual void update(float t) = 0;

    // Not const: Animate changes it when it is given another animation.
    float m_fDuration;
    double m_dElapsed = 0.0;  // double: 1/60 s steps add up exactly enough
};

// Changes nothing on the node; its clock alone holds back what follows it in a sequence. Backward
// it is the same delay.
class DelayTime : public IntervalAction {
public:
    static DelayTime* create(float seconds);
    Action* reverse() const override { return create(m_fDuration); }

protected:
    using IntervalAction::IntervalAction;
    void update(float) override {}
};

// Moves to a fixed place from wherever the node is at the start, a point not known until then.
class MoveTo : public IntervalAction {
public:
    static MoveTo* create(float seconds, Point position);
    void startWithTarget(Node* target) override;

protected:
    MoveTo(float seconds, Point position) : IntervalAction(seconds), m_end(position) {}
    void update(float t) override;
    Point m_start;
    Point m_end;
};

// Moves by an offset, so it can be reversed without knowing the start: (10, 0) becomes (-10, 0).
class MoveBy : public IntervalAction {
public:
    static MoveBy* create(float seconds, Point delta);
    void startWithTarget(Node* target) override;
    Action* reverse() const override { return create(m_fDuration, m_delta * -1.0f); }

protected:
    MoveBy(float seconds, Point delta) : IntervalAction(seconds), m_delta(delta) {}
    void update(float t) override;
    Point m_start;
    Point m_delta;
};

class FadeTo : public IntervalAction {
public:
    static FadeTo* create(float seconds, std::uint8_t opacity);
    static FadeTo* fadeIn(float seconds) { return create(seconds, 255); }
    static FadeTo* fadeOut(float seconds) { return create(seconds, 0); }
    void startWithTarget(Node* target) override;

protected:
    FadeTo(float seconds, std::uint8_t opacity) : IntervalAction(seconds), m_uEnd(opacity) {}
    void update(float t) override;
    std::uint8_t m_uStart = 0;
    std::uint8_t m_uEnd;
};

class ScaleTo : public IntervalAction {
public:
    static ScaleTo* create(float seconds, float scale) { return create(seconds, scale, scale); }
    static ScaleTo* create(float seconds, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;

protected:
    ScaleTo(float seconds, float sx, float sy) : IntervalAction(seconds), m_fEndX(sx), m_fEndY(sy) {}
    void update(float t) override;
    // The start scales are overwritten on each start; the end scales stay as created.
    float m_fStartX = 1.0f, m_fStartY = 1.0f, m_fEndX, m_fEndY;
};

// Calls a function once. The node-taking form receives the action's target.
class CallFunc : public Action {
public:
    static CallFunc* create(std::function<void()> function);
    static CallFunc* create(std::function<void(Node*)> function);
    float step(float dt) override;
    Action* reverse() const override;

protected:
    CallFunc() = default;
    std::function<void()> m_function;
    // Each create fills one of the two functions and leaves the other empty, and step calls
    // whichever is set.
    std::function<void(Node*)> m_nodeFunction;
};

// Plays its actions one after another. An endless child keeps those behind it from starting.
class Sequence : public Action {
public:
    static Sequence* create(std::initializer_list<Action*> actions);
    static Sequence* create(const std::vector<Action*>& actions);
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    void stop() override;
    Action* reverse() const override;
    float duration() const override;

protected:
    Sequence() = default;
    std::vector<RefPtr<Action>> m_vActions;
    // Index of the child now running; equal to the number of children when all have ended.
    size_t m_uCurrent = 0;
};

// Plays an action a number of times in a row.
class Repeat : public Action {
public:
    static Repeat* create(Action* action, unsigned int times);
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    void stop() override;
    Action* reverse() const override;
    // Three repeats of 0.5 s give 1.5 s. An endless inner action keeps the product negative, and
    // so endless, for a count above zero.
    float duration() const override { return m_pInner->duration() * static_cast<float>(m_uTimes); }
    unsigned int completed() const { return m_uCompleted; }

protected:
    Repeat() = default;
    // Must not be null: start, stop and duration use it without a test.
    RefPtr<Action> m_pInner;
    unsigned int m_uTimes = 1;
    unsigned int m_uCompleted = 0;
};

// Its step never reports an end, so it runs until it is stopped from outside or by a call-back
// within it.
class RepeatForever : public Action {
public:
    static RepeatForever* create(Action* action);
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    void stop() override;
    Action* reverse() const override;
    float duration() const override { return -1.0f; }

protected:
    RepeatForever() = default;
    RefPtr<Action> m_pInner;
};

}  // namespace qe
