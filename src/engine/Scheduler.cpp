/*
 * Calls scheduled functions with the scaled frame time, on every update or each time an interval
 * has built up. An entry holds one reference to its target, taken in schedule() and given back in
 * sweep(). Unscheduling only marks entries; the sweep that erases them runs at once, or after the
 * loop when an update is under way, so indexes stay valid while call-backs run.
 */
#include "engine/Scheduler.h"

#include <algorithm>

#include "engine/Node.h"

namespace qe {

Scheduler::~Scheduler() { removeAll(); }

void Scheduler::schedule(Node* target, const ScheduleKey& key, std::function<void(float)> callback, float interval,
                         bool paused) {
    for (Entry& entry : m_vEntries) {
        // A second call for a live pair changes only the interval; the first call-back, elapsed
        // time and pause state stay. Entries marked as removed do not match, so a call-back can
        // unschedule and schedule anew.
        if (!entry.removed && entry.target == target && entry.key == key) {
            entry.interval = interval;
            return;
        }
    }
    target->retain();
    m_vEntries.push_back({target, key, std::move(callback), interval, 0.0f, paused, false});
}

void Scheduler::unschedule(Node* target, const ScheduleKey& key) {
    for (Entry& entry : m_vEntries) {
        if (!entry.removed && entry.target == target && entry.key == key) {
            entry.removed = true;
            m_bNeedsSweep = true;
        }
    }
    if (!m_bUpdating) sweep();
}

void Scheduler::unscheduleAllForTarget(Node* target) {
    for (Entry& entry : m_vEntries) {
        if (!entry.removed && entry.target == target) {
            entry.removed = true;
            m_bNeedsSweep = true;
        }
    }
    if (!m_bUpdating) sweep();
}

bool Scheduler::isScheduled(Node* target, const ScheduleKey& key) const {
    for (const Entry& entry : m_vEntries)
        if (!entry.removed && entry.target == target && entry.key == key) return true;
    return false;
}

void Scheduler::pauseTarget(Node* target) {
    for (Entry& entry : m_vEntries)
        if (entry.target == target) entry.paused = true;
}

void Scheduler::resumeTarget(Node* target) {
    for (Entry& entry : m_vEntries)
        if (entry.target == target) entry.paused = false;
}

void Scheduler::update(float dt) {
    dt *= m_fTimeScale;
    m_bUpdating = true;
    // Fixed before the loop, so entries added by a call-back wait for the next update.
    const size_t count = m_vEntries.size();
    for (size_t i = 0; i < count; ++i) {
        // Index, not reference: a call-back may schedule more and grow the list.
        if (m_vEntries[i].removed || m_vEntries[i].paused) continue;
        if (m_vEntries[i].interval <= 0.0f) {
            m_vEntries[i].callback(dt);
            continue;
        }
        m_vEntries[i].elapsed += dt;
        // Fires at most once per update and passes the whole time built up: with interval 0.5 and
        // steps of 0.2, the third step calls back with about 0.6 and counting restarts at 0.
        // Paused entries gather no time.
        if (m_vEntries[i].elapsed >= m_vEntries[i].interval) {
            const float elapsed = m_vEntries[i].elapsed;
            m_vEntries[i].elapsed = 0.0f;
            m_vEntries[i].callback(elapsed);
        }
    }
    m_bUpdating = false;
    sweep();
}

void Scheduler::sweep() {
    if (!m_bNeedsSweep) return;
    // Cleared before anything is released, so a nested call from a destructor sees a settled list
    // and sweeps only what it marked itself.
    m_bNeedsSweep = false;
    std::vector<Node*> released;
    auto keep = std::stable_partition(m_vEntries.begin(), m_vEntries.end(), [](const Entry& e) { return !e.removed; });
    for (auto it = keep; it != m_vEntries.end(); ++it) released.push_back(it->target);
    m_vEntries.erase(keep, m_vEntries.end());
    // Released last: a target's destructor may unschedule again.
    for (Node* target : released) target->release();
}

void Scheduler::removeAll() {
    for (Entry& entry : m_vEntries) entry.removed = true;
    m_bNeedsSweep = true;
    sweep();
}

}  // namespace qe
