#pragma once
// An action changes a node over time. The action manager steps every
// running action once per frame with the frame's time; an action that ends
// inside a step hands the time it did not use to what follows it, so a
// sequence of a 0.3 s move and a call-back calls back on the frame that
// passes 0.3 s.

#include <cstddef>

#include "engine/Ref.h"

namespace qe {

class Node;

class Action : public Ref {
public:
    virtual void startWithTarget(Node* target);
    // Advances by dt seconds. Returns a negative number while running, or
    // the unused part of dt (>= 0) on the step in which it ends.
    virtual float step(float dt) = 0;
    // Detaches from the target; a stopped action is not stepped again.
    virtual void stop();
    bool isDone() const { return m_bDone; }
    // A new autoreleased action that plays this one backward, or nullptr
    // where backward has no meaning.
    virtual Action* reverse() const { return nullptr; }
    // Seconds; 0 for instant actions, negative for endless ones.
    virtual float duration() const { return 0.0f; }

    Node* target() const { return m_pTarget; }
    int tag() const { return m_iTag; }
    void setTag(int tag) { m_iTag = tag; }

    // Actions come and go with every tag, shot and popup: their storage is
    // kept on free lists by size and handed out again, so a running game
    // stops allocating for them once it has had as many alive at once as
    // it will have. Main thread only, as every action is.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
    // How many blocks the free lists hold now (for tests).
    static std::size_t spareBlocks();

protected:
    Node* m_pTarget = nullptr;  // not retained: the manager holds the target
    bool m_bDone = false;
    int m_iTag = -1;
};

}  // namespace qe
