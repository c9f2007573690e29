/*
 * Keeps the scene tree and carries drawing, stage changes, actions and schedules through it. A
 * parent owns its children through RefPtr, while the link back to the parent is a plain pointer
 * that is cleared when the two part. The local transform and the order of the children are worked
 * out only when asked for, after a setter or a change to the list has marked them dirty. Entering
 * the stage resumes a node's actions and schedules and leaving it pauses them; cleanup is what
 * removes them. The actions and schedules themselves live in the Director's managers, filed under
 * the node.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/ActionManager.h"
#include "engine/Assert.h"
#include "engine/Director.h"
#include "engine/Maths.h"

namespace qe {

namespace {
// Shared by all nodes and only ever counted up, so a later arrival has the larger number whichever
// parent it joins.
std::uint64_t s_uNextArrival = 1;
// The key scheduleUpdate files update() under, kept apart from the keys that schedule() makes from
// member pointers.
const ScheduleKey kUpdateKey = [] {
    ScheduleKey key{};
    key.fill(0xFF);  // no member pointer has this pattern
    return key;
}();
}  // namespace

Node* Node::create() {
    auto* node = new Node();
    node->autorelease();
    return node;
}

Node::Node() = default;

Node::~Node() {
    // A child may outlive this node through another RefPtr, and must not be left pointing at a
    // destroyed parent.
    for (auto& child : m_vChildren) child->m_pParent = nullptr;
}

// Like the other setters of values that nodeToParentTransform reads, this must mark the cached
// transform dirty. Children need no mark, since world transforms are not cached.
void Node::setPosition(const Point& p) {
    m_position = p;
    markTransformDirty();
}

void Node::setAnchorPoint(const Point& anchor) {
    m_anchorPoint = anchor;
    markTransformDirty();
}

void Node::setContentSize(const Size& size) {
    m_contentSize = size;
    markTransformDirty();
}

void Node::setScale(float s) {
    m_fScaleX = m_fScaleY = s;
    markTransformDirty();
}

void Node::setScaleX(float s) {
    m_fScaleX = s;
    markTransformDirty();
}

void Node::setScaleY(float s) {
    m_fScaleY = s;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    m_fRotation = degrees;
    markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    m_bIgnoreAnchor = ignore;
    markTransformDirty();
}

// --- Hierarchy

bool Node::isAncestorOrSelf(const Node* node) const {
    // addChild asks this of the would-be parent: finding the child on the way up to the root means
    // that linking it would close a loop.
    for (const Node* n = this; n; n = n->m_pParent)
        if (n == node) return true;
    return false;
}

void Node::addChild(Node* child, int zOrder, int tag) {
    // No child is a missing asset: nothing to add. A node that already has
    // a parent, or that holds this one, is a mistake of the caller; it is
    // refused so the tree stays a tree.
    if (!child) return;
    QE_ASSERT(!child->m_pParent, "node added twice, or to a second parent");
    QE_ASSERT(!isAncestorOrSelf(child), "node added below itself");
    if (child->m_pParent || isAncestorOrSelf(child)) return;
    child->m_iZOrder = zOrder;
    // Without a tag argument the child keeps the one it was given earlier with setTag.
    if (tag != kInvalidTag) child->m_iTag = tag;
    child->m_uOrderOfArrival = s_uNextArrival++;
    child->m_pParent = this;
    m_vChildren.emplace_back(child);
    m_bChildrenDirty = true;
    // Comes after the linking, so the child's onEnter can already use parent(). Off the stage
    // nothing is called here; the child enters when this node does.
    if (m_bRunning) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->m_pParent != this) return;
    auto it = std::find(m_vChildren.begin(), m_vChildren.end(), child);
    if (it == m_vChildren.end()) return;
    RefPtr<Node> keep(child);  // alive until we are done with it
    // The child leaves the stage and is cleaned up while parent() still answers. Without cleanup
    // its actions and schedules stay paused, and onEnter resumes them if the node is added again.
    if (m_bRunning) child->onExit();
    if (cleanup) child->cleanup();
    child->m_pParent = nullptr;
    // Look again: onExit may have changed the list.
    it = std::find(m_vChildren.begin(), m_vChildren.end(), child);
    if (it != m_vChildren.end()) m_vChildren.erase(it);
}

void Node::removeFromParent(bool cleanup) {
    if (m_pParent) m_pParent->removeChild(this, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = childByTag(tag)) removeChild(child, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    std::vector<RefPtr<Node>> children;
    // The list is emptied first, so an onExit that adds or removes children here cannot disturb
    // the loop. The local list keeps the children alive until the end.
    children.swap(m_vChildren);
    for (auto& child : children) {
        if (m_bRunning) child->onExit();
        if (cleanup) child->cleanup();
        child->m_pParent = nullptr;
    }
}

// With duplicate tags the first in the list's present order wins.
Node* Node::childByTag(int tag) const {
    for (const auto& child : m_vChildren)
        if (child->m_iTag == tag) return child.get();
    return nullptr;
}

void Node::reorderChild(Node* child, int zOrder) {
    if (!child) return;
    QE_ASSERT(child->m_pParent == this, "reordering a node that is not a child here");
    if (child->m_pParent != this) return;
    child->m_iZOrder = zOrder;
    // A new arrival number puts the child above siblings of the same z, even when its z has not
    // changed.
    child->m_uOrderOfArrival = s_uNextArrival++;
    m_bChildrenDirty = true;
}

void Node::sortChildren() const {
    if (!m_bChildrenDirty) return;
    m_bChildrenDirty = false;
    // Arrival is unique, so (z, arrival) orders every pair and any sort
    // gives the one order. The list is nearly sorted (a child or two added
    // or reordered at its end): an insertion sort moves only those and takes
    // no heap buffer, as std::stable_sort would. Many out of place at once
    // (a whole layer reordered) finish with std::sort, which takes none either.
    auto before = [](const RefPtr<Node>& a, const RefPtr<Node>& b) {
        if (a->m_iZOrder != b->m_iZOrder) return a->m_iZOrder < b->m_iZOrder;
        return a->m_uOrderOfArrival < b->m_uOrderOfArrival;
    };
    std::vector<RefPtr<Node>>& children = m_vChildren;
    // The number of single-place shifts allowed before std::sort takes over. With 100 children it
    // is 864, while a fully reversed list would need 4950; up to 22 children cannot use it up, as
    // their worst case is 231 shifts against 240.
    std::size_t budget = 8 * children.size() + 64;
    for (std::size_t i = 1; i < children.size(); ++i) {
        if (!before(children[i], children[i - 1])) continue;
        RefPtr<Node> moving = std::move(children[i]);
        std::size_t j = i;
        do {
            children[j] = std::move(children[j - 1]);
            --j;
        } while (j > 0 && before(moving, children[j - 1]));
        // The moving child must be back in its slot before std::sort may run, as the comparison
        // reads through each pointer.
        children[j] = std::move(moving);
        const std::size_t moved = i - j;
        if (moved >= budget) {
            std::sort(children.begin(), children.end(), before);
            return;
        }
        budget -= moved;
    }
}

// Returns the live list, not a copy: adding or removing children while walking it can invalidate
// the iterators.
const std::vector<RefPtr<Node>>& Node::children() const {
    sortChildren();
    return m_vChildren;
}

// --- Stage

void Node::onEnter() {
    // Set before the loop, so a child added by another child's onEnter is entered at once by
    // addChild; the m_bRunning test below then keeps it from entering twice.
    m_bRunning = true;
    resumeSchedulerAndActions();
    // By index: a child's onEnter may add children.
    for (size_t i = 0; i < m_vChildren.size(); ++i) {
        RefPtr<Node> child = m_vChildren[i];
        if (!child->m_bRunning) child->onEnter();
    }
}

void Node::onEnterTransitionDidFinish() {
    for (size_t i = 0; i < m_vChildren.size(); ++i) {
        RefPtr<Node> child = m_vChildren[i];
        child->onEnterTransitionDidFinish();
    }
}

void Node::onExit() {
    pauseSchedulerAndActions();
    // Cleared before the children leave, so a node added during their onExit is not started.
    m_bRunning = false;
    for (size_t i = 0; i < m_vChildren.size(); ++i) {
        RefPtr<Node> child = m_vChildren[i];
        if (child->m_bRunning) child->onExit();
    }
}

// Does not depend on m_bRunning, so a tree that is off the stage can be cleaned up too.
void Node::cleanup() {
    stopAllActions();
    unscheduleAll();
    for (size_t i = 0; i < m_vChildren.size(); ++i) {
        RefPtr<Node> child = m_vChildren[i];
        child->cleanup();
    }
}

// --- Actions

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // An action given to a node off the stage starts paused, and onEnter resumes it;
    // scheduleCallback does the same for schedules.
    Director::inst()->actionManager().addAction(action, this, !m_bRunning);
    return action;
}

void Node::stopAction(Action* action) { Director::inst()->actionManager().removeAction(action); }
void Node::stopAllActions() { Director::inst()->actionManager().removeAllActionsFromTarget(this); }
void Node::stopActionByTag(int tag) { Director::inst()->actionManager().removeActionByTag(tag, this); }
Action* Node::actionByTag(int tag) const {
    return Director::inst()->actionManager().actionByTag(tag, const_cast<Node*>(this));
}
int Node::numberOfRunningActions() const {
    return Director::inst()->actionManager().numberOfRunningActionsInTarget(const_cast<Node*>(this));
}

// --- Schedules

void Node::scheduleUpdate() {
    scheduleCallback(
        kUpdateKey, [this](float dt) { update(dt); }, 0.0f);
}

void Node::unscheduleUpdate() { unscheduleCallback(kUpdateKey); }

void Node::scheduleCallback(const ScheduleKey& key, std::function<void(float)> callback, float interval) {
    Director::inst()->scheduler().schedule(this, key, std::move(callback), interval, !m_bRunning);
}

void Node::unscheduleCallback(const ScheduleKey& key) { Director::inst()->scheduler().unschedule(this, key); }

bool Node::isCallbackScheduled(const ScheduleKey& key) const {
    return Director::inst()->scheduler().isScheduled(const_cast<Node*>(this), key);
}

void Node::unscheduleAll() { Director::inst()->scheduler().unscheduleAllForTarget(this); }

void Node::pauseSchedulerAndActions() {
    Director::inst()->scheduler().pauseTarget(this);
    Director::inst()->actionManager().pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    Director::inst()->scheduler().resumeTarget(this);
    Director::inst()->actionManager().resumeTarget(this);
}

// --- Space

AffineTransform Node::nodeToParentTransform() const {
    if (!m_bTransformDirty) return m_transform;
    // The angle is negated because rotation counts clockwise while sin and cos turn the other way
    // with y upwards. At 90 degrees a = 0 and b = -1, so the node's x axis points down.
    const float radians = -degreesToRadians(m_fRotation);  // clockwise
    const float cosR = qe::maths::cos(radians);
    const float sinR = qe::maths::sin(radians);
    AffineTransform t;
    t.a = cosR * m_fScaleX;
    t.b = sinR * m_fScaleX;
    t.c = -sinR * m_fScaleY;
    t.d = cosR * m_fScaleY;
    // The anchor sits at the position (unless ignored), and rotation and
    // scale turn about it.
    const Point anchorInPoints{m_anchorPoint.x * m_contentSize.width, m_anchorPoint.y * m_contentSize.height};
    // Example: size 100 by 40, anchor (0.5, 0.5), position (200, 100), scale 2. The anchor is (50,
    // 20) in points, so tx = 200 - 100 = 100 and ty = 100 - 40 = 60, and the centre lands on (200,
    // 100). With the anchor ignored at scale 1, the shift cancels out and the bottom left corner
    // lands on the position.
    Point origin = m_position;
    if (m_bIgnoreAnchor) origin = origin + anchorInPoints;
    t.tx = origin.x - (t.a * anchorInPoints.x + t.c * anchorInPoints.y);
    t.ty = origin.y - (t.b * anchorInPoints.x + t.d * anchorInPoints.y);
    m_transform = t;
    m_bTransformDirty = false;
    return t;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Each parent goes on the left, so the node's own transform applies first and the root's last,
    // the same order visit builds on its way down.
    for (const Node* p = m_pParent; p; p = p->m_pParent) t = p->nodeToParentTransform() * t;
    return t;
}

Rect Node::boundingBox() const {
    const AffineTransform t = nodeToParentTransform();
    // All four corners are needed, as rotation or a negative scale can make any of them the
    // outermost: 100 by 40 turned by 90 degrees gives a box 40 wide and 100 high. Children are not
    // counted.
    const Point corners[4] = {t.apply({0, 0}), t.apply({m_contentSize.width, 0}), t.apply({0, m_contentSize.height}),
                              t.apply({m_contentSize.width, m_contentSize.height})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Point& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// --- Drawing

void Node::visit(Canvas& renderer, const AffineTransform& parentWorld) {
    // Hides the whole subtree, as the children are reached only from here.
    if (!m_bVisible) return;
    const AffineTransform world = parentWorld * nodeToParentTransform();
    sortChildren();
    size_t i = 0;
    const size_t count = m_vChildren.size();
    // Relies on the sort above: children with negative z are drawn beneath this node and the rest
    // over it. With z of -1, 0 and 3 the order is the first child, this node, then the other two.
    // The count is read once, so drawing must not remove children of this node.
    for (; i < count && m_vChildren[i]->m_iZOrder < 0; ++i) m_vChildren[i]->visit(renderer, world);
    draw(renderer, world);
    for (; i < count; ++i) m_vChildren[i]->visit(renderer, world);
}

}  // namespace qe
