#pragma once
// Runs the actions of every node. Nodes with running actions are retained
// here until their last action ends. Actions added during a tick start
// stepping on the next tick; actions stopped during a tick are swept after it.

#include <unordered_map>
#include <vector>

#include "engine/Action.h"

namespace qe {

class Node;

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

private:
    struct Entry {
        Node* target;
        std::vector<RefPtr<Action>> actions;
        bool paused;
    };
    Entry* find(Node* target) const;
    void sweep();

    std::vector<Entry*> m_vEntries;
    std::unordered_map<Node*, Entry*> m_index;
    // Index slots of finished entries, kept so a node's first action does
    // not allocate one.
    std::vector<std::unordered_map<Node*, Entry*>::node_type> m_vSpareSlots;
    std::vector<Entry*> m_vSpare;     // finished entries, kept for reuse
    std::vector<Entry*> m_vFinished;  // storage for sweep
    bool m_bUpdating = false;
    bool m_bNeedsSweep = false;
};

}  // namespace qe
