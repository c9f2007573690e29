#pragma once
// The scene-graph node: a position, anchor, scale, clockwise rotation in
// degrees, z-order (ties keep insertion order), tag, visibility, colour and
// opacity, children, running actions and per-frame schedules.

#include <cstdint>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/Scheduler.h"

namespace qe {

class Action;
class Canvas;
struct ActionEntry;

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    Node();
    ~Node() override;
    virtual bool init() { return true; }

    // --- Transform (points, origin bottom left; rotation clockwise degrees)
    const Point& position() const { return m_position; }
    void setPosition(const Point& p);
    void setPosition(float x, float y) { setPosition(Point(x, y)); }
    // Anchor in fractions of the content size; (0.5, 0.5) is the centre.
    const Point& anchorPoint() const { return m_anchorPoint; }
    void setAnchorPoint(const Point& anchor);
    // Content size in points.
    const Size& contentSize() const { return m_contentSize; }
    virtual void setContentSize(const Size& size);
    float scaleX() const { return m_fScaleX; }
    float scaleY() const { return m_fScaleY; }
    float scale() const { return m_fScaleX; }
    void setScale(float s);
    void setScaleX(float s);
    void setScaleY(float s);
    float rotation() const { return m_fRotation; }
    void setRotation(float degrees);
    // Layers and scenes place their origin, not their anchor, at position.
    bool ignoresAnchorPointForPosition() const { return m_bIgnoreAnchor; }
    void setIgnoreAnchorPointForPosition(bool ignore);

    // --- Appearance
    bool isVisible() const { return m_bVisible; }
    virtual void setVisible(bool visible) { m_bVisible = visible; }
    const Color3B& color() const { return m_color; }
    virtual void setColor(const Color3B& color) { m_color = color; }
    std::uint8_t opacity() const { return m_uOpacity; }
    virtual void setOpacity(std::uint8_t opacity) { m_uOpacity = opacity; }
    Color4B color4() const { return {m_color.r, m_color.g, m_color.b, m_uOpacity}; }

    int tag() const { return m_iTag; }
    void setTag(int tag) { m_iTag = tag; }
    int zOrder() const { return m_iZOrder; }
    void* userData() const { return m_pUserData; }
    void setUserData(void* data) { m_pUserData = data; }

    // --- Hierarchy
    // A node has one parent: adding one that has a parent already (or that
    // holds this node) stops a checking build and does nothing otherwise.
    virtual void addChild(Node* child, int zOrder = 0, int tag = kInvalidTag);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    Node* childByTag(int tag) const;
    void reorderChild(Node* child, int zOrder);
    // Children in drawing order (z, then insertion).
    const std::vector<RefPtr<Node>>& children() const;
    Node* parent() const { return m_pParent; }

    // --- Stage
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    // Stops actions and schedules, here and below.
    virtual void cleanup();
    bool isRunning() const { return m_bRunning; }

    // --- Actions
    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopAllActions();
    void stopActionByTag(int tag);
    Action* actionByTag(int tag) const;
    int numberOfRunningActions() const;

    // --- Schedules
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt) {}
    template <typename T>
    void schedule(void (T::*selector)(float), float interval = 0.0f) {
        T* self = static_cast<T*>(this);
        scheduleCallback(
            makeScheduleKey(selector), [self, selector](float dt) { (self->*selector)(dt); }, interval);
    }
    template <typename T>
    void unschedule(void (T::*selector)(float)) {
        unscheduleCallback(makeScheduleKey(selector));
    }
    template <typename T>
    bool isScheduled(void (T::*selector)(float)) const {
        return isCallbackScheduled(makeScheduleKey(selector));
    }
    void unscheduleAll();
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // --- Space conversions
    AffineTransform nodeToParentTransform() const;
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().inverted(); }
    Point convertToNodeSpace(const Point& world) const { return worldToNodeTransform().apply(world); }
    Point convertToWorldSpace(const Point& local) const { return nodeToWorldTransform().apply(local); }
    // The node's rectangle in its parent's space.
    Rect boundingBox() const;

    // --- Drawing
    // Draws this node (between its negative and other children).
    virtual void draw(Canvas& renderer, const AffineTransform& world) {}
    virtual void visit(Canvas& renderer, const AffineTransform& parentWorld);

protected:
    void scheduleCallback(const ScheduleKey& key, std::function<void(float)> callback, float interval);
    void unscheduleCallback(const ScheduleKey& key);
    bool isCallbackScheduled(const ScheduleKey& key) const;
    void sortChildren() const;
    // Whether node is this one or one of its parents, up to the root.
    bool isAncestorOrSelf(const Node* node) const;
    void markTransformDirty() { m_bTransformDirty = true; }

    Point m_position;
    Point m_anchorPoint;
    Size m_contentSize;
    float m_fScaleX = 1.0f;
    float m_fScaleY = 1.0f;
    float m_fRotation = 0.0f;
    bool m_bIgnoreAnchor = false;
    bool m_bVisible = true;
    Color3B m_color;
    std::uint8_t m_uOpacity = 255;
    int m_iTag = kInvalidTag;
    int m_iZOrder = 0;
    std::uint64_t m_uOrderOfArrival = 0;
    void* m_pUserData = nullptr;
    bool m_bRunning = false;

    Node* m_pParent = nullptr;
    mutable std::vector<RefPtr<Node>> m_vChildren;
    mutable bool m_bChildrenDirty = false;

    mutable AffineTransform m_transform;
    mutable bool m_bTransformDirty = true;

private:
    // The action manager's record of this node's running actions, null when
    // none run: found without a look-up, and kept without an index entry.
    friend class ActionManager;
    ActionEntry* m_pActionEntry = nullptr;
};

}  // namespace qe
