#pragma once
// Per-frame call-backs of nodes: a node's update(dt) and member functions
// scheduled every frame or at an interval. Entries are retained targets;
// what is added during a tick runs from the next tick on.

#include <array>
#include <cstring>
#include <functional>
#include <vector>

namespace qe {

class Node;

// Identifies a scheduled member function, so it can be unscheduled.
using ScheduleKey = std::array<unsigned char, 16>;

template <typename T>
ScheduleKey makeScheduleKey(void (T::*selector)(float)) {
    static_assert(sizeof(selector) <= sizeof(ScheduleKey), "member pointer too large");
    ScheduleKey key{};
    std::memcpy(key.data(), &selector, sizeof(selector));
    return key;
}

class Scheduler {
public:
    ~Scheduler();

    // interval 0: every frame. The call-back gets the time since its last
    // call. Scheduling the same key again only changes the interval.
    void schedule(Node* target, const ScheduleKey& key, std::function<void(float)> callback, float interval,
                  bool paused);
    void unschedule(Node* target, const ScheduleKey& key);
    void unscheduleAllForTarget(Node* target);
    bool isScheduled(Node* target, const ScheduleKey& key) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    void update(float dt);
    void removeAll();

    // Scales the time given to every call-back (1 = real time).
    void setTimeScale(float scale) { m_fTimeScale = scale; }

private:
    struct Entry {
        Node* target;
        ScheduleKey key;
        std::function<void(float)> callback;
        float interval;
        float elapsed;
        bool paused;
        bool removed;
    };
    void sweep();

    std::vector<Entry> m_vEntries;
    bool m_bUpdating = false;
    bool m_bNeedsSweep = false;
    float m_fTimeScale = 1.0f;
};

}  // namespace qe
