#pragma once
// Runs the actions of every node. Nodes with running actions are retained
// here until their last action ends. Actions added during a tick start
// stepping on the next tick; actions stopped during a tick are swept after it.

#include <cstddef>
#include <vector>

#include "engine/Action.h"

namespace qe {

class Node;

// A node's running actions; the node points at its own.
struct ActionEntry {
    Node* target;
    std::vector<RefPtr<Action>> actions;
    bool paused;
};

class ActionManager {
public:
    ~ActionManager();

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    Action* actionByTag(int tag, Node* target) const;
    int numberOfRunningActionsInTarget(Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    void update(float dt);
    void removeAll();
    // Room for this many nodes running actions at once, made now: a game
    // that knows its most makes none of it in play.
    void reserve(std::size_t targets);

private:
    using Entry = ActionEntry;
    static Entry* find(Node* target);
    void sweep();

    std::vector<Entry*> m_vEntries;
    std::vector<Entry*> m_vSpare;     // finished entries, kept for reuse
    std::vector<Entry*> m_vFinished;  // storage for sweep
    bool m_bUpdating = false;
    bool m_bNeedsSweep = false;
};

}  // namespace qe
