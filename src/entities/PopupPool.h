#pragma once
// The game's floating messages (chain payouts, warnings, pick-ups): a pool
// of TextPopups made when the game starts, shown and hidden again instead
// of being made and destroyed for every message. Iterating the pool walks
// the popups showing now, oldest first.

#include <cstddef>
#include <vector>

#include "engine/Geometry.h"

namespace qe {
class Node;
}

namespace qov {

class TextPopup;

class PopupPool {
public:
    PopupPool() = default;
    ~PopupPool();
    PopupPool(const PopupPool&) = delete;
    PopupPool& operator=(const PopupPool&) = delete;

    // Makes `count` hidden popups in `scene` (children of it).
    void prepare(qe::Node* scene, int count);
    // A popup as TextPopup's constructor would make it, from the free ones
    // (a new one when all are showing); null before prepare.
    TextPopup* show(const qe::Point& at, const char* text, float duration, const qe::Color3B& colour, float startScale,
                    float endScale, float delay, int z, bool sink);
    // Ticks the popups showing; the finished ones are hidden and free again.
    void tick(float dt);
    // Destroys every popup, showing or free (their labels leave the scene).
    void clear();

    std::vector<TextPopup*>::const_iterator begin() const { return m_vShowing.begin(); }
    std::vector<TextPopup*>::const_iterator end() const { return m_vShowing.end(); }
    std::size_t size() const { return m_vShowing.size(); }
    bool empty() const { return m_vShowing.empty(); }
    std::size_t freeCount() const { return m_vFree.size(); }

private:
    TextPopup* make();

    qe::Node* m_pScene = nullptr;  // not owned
    std::vector<TextPopup*> m_vShowing;
    std::vector<TextPopup*> m_vFree;
};

}  // namespace qov
