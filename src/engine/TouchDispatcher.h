#pragma once
// Hands touches to the layers and menus on stage. Targeted handlers
// (menus) see each touch first, by priority then registration; one that
// claims a began touch gets its later phases, and if it swallows, the
// others never see that touch. Standard handlers (layers) get the remaining
// touches of each event as one set.

#include <vector>

#include "engine/Touch.h"

namespace qe {

class Layer;

class TouchDispatcher {
public:
    static constexpr int kMenuPriority = -128;

    void addStandardHandler(Layer* layer);
    void addTargetedHandler(Layer* layer, int priority, bool swallows);
    void removeHandler(Layer* layer);
    bool hasHandler(const Layer* layer) const;

    void dispatch(TouchPhase phase, const TouchSet& touches);

    // Off during scene transitions.
    void setEnabled(bool on) { m_bEnabled = on; }
    bool isEnabled() const { return m_bEnabled; }

    void removeAll();

private:
    struct Handler {
        Layer* layer;  // null once removed
        int priority;
        bool swallows;
    };
    struct Claim {
        Layer* layer;
        int touchId;
    };
    void compact();
    bool claimed(const Layer* layer, int touchId) const;
    void dropClaim(const Layer* layer, int touchId);

    std::vector<Handler> m_vTargeted;
    std::vector<Handler> m_vStandard;
    std::vector<Claim> m_vClaims;
    int m_iDispatching = 0;
    bool m_bEnabled = true;
};

}  // namespace qe
