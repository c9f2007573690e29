#pragma once
// A finger on the screen, in window points (origin bottom left).

#include "engine/Geometry.h"

namespace qe {

struct Touch {
    int id = 0;
    Point location;
    Point previousLocation;
    Point startLocation;
};

// The touches of one event: a small fixed set, no allocation.
class TouchSet {
public:
    static constexpr int kMaxTouches = 10;
    void add(Touch* touch) {
        if (m_iCount < kMaxTouches) m_items[m_iCount++] = touch;
    }
    void clear() { m_iCount = 0; }
    int size() const { return m_iCount; }
    bool empty() const { return m_iCount == 0; }
    Touch* operator[](int i) const { return m_items[i]; }
    Touch* const* begin() const { return m_items; }
    Touch* const* end() const { return m_items + m_iCount; }
    Touch* any() const { return m_iCount ? m_items[0] : nullptr; }

private:
    Touch* m_items[kMaxTouches] = {};
    int m_iCount = 0;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

}  // namespace qe
