/*
 * Routes each touch event to layers in two stages. Targeted handlers see touches one by one in
 * priority order and may claim a touch when it begins; later phases of that touch reach only its
 * claimants. Touches that no swallowing handler took are then passed as one set to the standard
 * handlers. Layers may be added or removed from inside these callbacks, so while a dispatch runs
 * removal only nulls entries and additions go at the end, and compact tidies up when the outermost
 * dispatch ends.
 */
#include "engine/TouchDispatcher.h"

#include <algorithm>

#include "engine/Layer.h"

namespace qe {

void TouchDispatcher::addStandardHandler(Layer* layer) {
    if (!layer || hasHandler(layer)) return;
    m_vStandard.push_back({layer, 0, false});
}

void TouchDispatcher::addTargetedHandler(Layer* layer, int priority, bool swallows) {
    if (!layer || hasHandler(layer)) return;
    // Stable by priority: equal priorities keep registration order.
    auto at = std::upper_bound(m_vTargeted.begin(), m_vTargeted.end(), priority,
                               [](int p, const Handler& h) { return p < h.priority; });
    // Inserting in the middle would shift handlers under the running loop, so one could be called
    // twice. The loop's count was taken earlier, so the newcomer misses the current event; compact
    // later moves it to its priority.
    if (m_iDispatching) at = m_vTargeted.end();  // keep indices stable mid-dispatch
    m_vTargeted.insert(at, {layer, priority, swallows});
}

bool TouchDispatcher::hasHandler(const Layer* layer) const {
    for (const auto& h : m_vTargeted)
        if (h.layer == layer) return true;
    for (const auto& h : m_vStandard)
        if (h.layer == layer) return true;
    return false;
}

// Claims are nulled as well, so a layer that is removed and registered again does not inherit
// touches from before.
void TouchDispatcher::removeHandler(Layer* layer) {
    for (auto& h : m_vTargeted)
        if (h.layer == layer) h.layer = nullptr;
    for (auto& h : m_vStandard)
        if (h.layer == layer) h.layer = nullptr;
    for (auto& c : m_vClaims)
        if (c.layer == layer) c.layer = nullptr;
    if (!m_iDispatching) compact();
}

void TouchDispatcher::removeAll() {
    m_vTargeted.clear();
    m_vStandard.clear();
    m_vClaims.clear();
}

void TouchDispatcher::compact() {
    auto gone = [](const Handler& h) { return h.layer == nullptr; };
    m_vTargeted.erase(std::remove_if(m_vTargeted.begin(), m_vTargeted.end(), gone), m_vTargeted.end());
    m_vStandard.erase(std::remove_if(m_vStandard.begin(), m_vStandard.end(), gone), m_vStandard.end());
    m_vClaims.erase(std::remove_if(m_vClaims.begin(), m_vClaims.end(), [](const Claim& c) { return !c.layer; }),
                    m_vClaims.end());
    // Stable by priority. An insertion sort: the list is short and almost
    // always sorted already, and std::stable_sort takes a heap buffer on
    // every call, which ran once per touch event.
    for (size_t i = 1; i < m_vTargeted.size(); ++i) {
        const Handler moving = m_vTargeted[i];
        size_t j = i;
        // The strict comparison stops at equals, which keeps registration order: priorities 0, 5
        // and a late 0 become 0, 0, 5, with the late one second.
        for (; j > 0 && moving.priority < m_vTargeted[j - 1].priority; --j) m_vTargeted[j] = m_vTargeted[j - 1];
        m_vTargeted[j] = moving;
    }
}

bool TouchDispatcher::claimed(const Layer* layer, int touchId) const {
    for (const auto& c : m_vClaims)
        if (c.layer == layer && c.touchId == touchId) return true;
    return false;
}

void TouchDispatcher::dropClaim(const Layer* layer, int touchId) {
    for (auto& c : m_vClaims)
        if (c.layer == layer && c.touchId == touchId) c.layer = nullptr;
}

void TouchDispatcher::dispatch(TouchPhase phase, const TouchSet& touches) {
    if (!m_bEnabled || touches.empty()) return;
    ++m_iDispatching;
    TouchSet rest;
    const size_t targetedCount = m_vTargeted.size();
    for (Touch* touch : touches) {
        bool swallowed = false;
        for (size_t i = 0; i < targetedCount && !swallowed; ++i) {
            // A copy, not a reference: a callback that adds a handler can make the vector
            // reallocate.
            const Handler handler = m_vTargeted[i];
            if (!handler.layer) continue;
            bool mine = false;
            if (phase == TouchPhase::Began) {
                mine = handler.layer->touchBegan(touch);
                // The stored entry is read again because the layer may have removed itself inside
                // touchBegan. It then gets no claim, yet its answer still counts for swallowing
                // below.
                if (mine && m_vTargeted[i].layer) m_vClaims.push_back({handler.layer, touch->id});
            } else if (claimed(handler.layer, touch->id)) {
                mine = true;
                if (phase == TouchPhase::Moved) {
                    handler.layer->touchMoved(touch);
                } else {
                    // Dropped before the callback, so the claim has ended whatever the layer does
                    // in there.
                    dropClaim(handler.layer, touch->id);
                    if (phase == TouchPhase::Ended)
                        handler.layer->touchEnded(touch);
                    else
                        handler.layer->touchCancelled(touch);
                }
            }
            if (mine && handler.swallows) swallowed = true;
        }
        if (!swallowed) rest.add(touch);
    }
    if (!rest.empty()) {
        const size_t standardCount = m_vStandard.size();
        for (size_t i = 0; i < standardCount; ++i) {
            // Read afresh on each turn, so a layer removed by an earlier callback is skipped.
            Layer* layer = m_vStandard[i].layer;
            if (!layer) continue;
            switch (phase) {
                case TouchPhase::Began: layer->touchesBegan(rest); break;
                case TouchPhase::Moved: layer->touchesMoved(rest); break;
                case TouchPhase::Ended: layer->touchesEnded(rest); break;
                case TouchPhase::Cancelled: layer->touchesCancelled(rest); break;
            }
        }
    }
    // A callback may dispatch again; only the outermost call compacts, as the outer loops still
    // rely on their indices.
    if (--m_iDispatching == 0) compact();
}

}  // namespace qe
