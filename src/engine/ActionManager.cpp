#include "engine/ActionManager.h"

#include <algorithm>

#include "engine/Assert.h"
#include "engine/Node.h"

namespace qe {

ActionManager::~ActionManager() {
    removeAll();
    for (Entry* entry : m_vSpare) delete entry;
}

ActionManager::Entry* ActionManager::find(Node* target) { return target ? target->m_pActionEntry : nullptr; }

void ActionManager::reserve(std::size_t targets) {
    // Most nodes run one or two actions at a time.
    constexpr std::size_t kActionsPerTarget = 2;
    m_vEntries.reserve(targets);
    m_vFinished.reserve(targets);
    m_vSpare.reserve(targets);
    while (m_vEntries.size() + m_vSpare.size() < targets) {
        auto* entry = new Entry{nullptr, {}, false};
        entry->actions.reserve(kActionsPerTarget);
        m_vSpare.push_back(entry);
    }
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    // One action drives one node at a time: run twice, it would be stepped twice a frame.
    QE_ASSERT(!action->target(), "an action that is running already");
    Entry* entry = find(target);
    if (!entry) {
        // A spare entry keeps the room its action list had: a node's first
        // action then allocates nothing here.
        if (!m_vSpare.empty()) {
            entry = m_vSpare.back();
            m_vSpare.pop_back();
            entry->target = target;
            entry->paused = paused;
        } else {
            entry = new Entry{target, {}, paused};
        }
        target->retain();
        target->m_pActionEntry = entry;
        m_vEntries.push_back(entry);
    }
    entry->actions.emplace_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action || !action->target()) return;
    Entry* entry = find(action->target());
    if (!entry) return;
    for (auto& held : entry->actions) {
        if (held.get() == action) {
            action->stop();
            m_bNeedsSweep = true;
        }
    }
    if (!m_bUpdating) sweep();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Entry* entry = find(target);
    if (!entry) return;
    for (auto& action : entry->actions)
        if (action && action->target()) action->stop();
    m_bNeedsSweep = true;
    if (!m_bUpdating) sweep();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (Action* action = actionByTag(tag, target)) removeAction(action);
}

Action* ActionManager::actionByTag(int tag, Node* target) const {
    if (Entry* entry = find(target))
        for (const auto& action : entry->actions)
            if (action->target() && action->tag() == tag) return action.get();
    return nullptr;
}

int ActionManager::numberOfRunningActionsInTarget(Node* target) const {
    int count = 0;
    if (Entry* entry = find(target))
        for (const auto& action : entry->actions)
            if (action->target()) ++count;
    return count;
}

void ActionManager::pauseTarget(Node* target) {
    if (Entry* entry = find(target)) entry->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* entry = find(target)) entry->paused = false;
}

void ActionManager::update(float dt) {
    m_bUpdating = true;
    const size_t entries = m_vEntries.size();
    for (size_t i = 0; i < entries; ++i) {
        Entry* entry = m_vEntries[i];
        if (entry->paused) continue;
        const size_t count = entry->actions.size();
        for (size_t j = 0; j < count; ++j) {
            Action* action = entry->actions[j].get();
            if (!action->target()) continue;  // stopped earlier this tick
            if (action->step(dt) >= 0.0f && action->target()) action->stop();
            if (!action->target()) m_bNeedsSweep = true;
        }
    }
    m_bUpdating = false;
    sweep();
}

void ActionManager::sweep() {
    if (!m_bNeedsSweep) return;
    m_bNeedsSweep = false;
    for (Entry* entry : m_vEntries) {
        auto& actions = entry->actions;
        actions.erase(
            std::remove_if(actions.begin(), actions.end(), [](const RefPtr<Action>& a) { return !a->target(); }),
            actions.end());
    }
    // Releasing a target may destroy it, and its destructor may call back in
    // here: detach the finished entries first. (The list borrows the
    // member's storage; a call from such a destructor gets its own.)
    std::vector<Entry*> finished;
    finished.swap(m_vFinished);
    // Kept in order, in place (std::stable_partition would take a buffer).
    size_t kept = 0;
    for (Entry* entry : m_vEntries) {
        if (entry->actions.empty())
            finished.push_back(entry);
        else
            m_vEntries[kept++] = entry;
    }
    m_vEntries.resize(kept);
    for (Entry* entry : finished) entry->target->m_pActionEntry = nullptr;
    for (Entry* entry : finished) {
        Node* target = entry->target;
        entry->target = nullptr;
        m_vSpare.push_back(entry);
        target->release();
    }
    finished.clear();
    if (finished.capacity() > m_vFinished.capacity()) m_vFinished.swap(finished);
}

void ActionManager::removeAll() {
    for (Entry* entry : m_vEntries)
        for (auto& action : entry->actions)
            if (action->target()) action->stop();
    m_bNeedsSweep = true;
    sweep();
}

}  // namespace qe
