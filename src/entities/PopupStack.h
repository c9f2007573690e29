#pragma once
// Keeps the game's floating messages apart. The lines of one message (a
// chain's name and its points, say) are stacked top to bottom where each
// was asked for, never closer than their heights allow, and the stack is
// moved as one into the view, so keeping a line inside the view never
// pushes it onto its neighbour. A message that would cover lines still
// showing goes just below them when the view has room; otherwise the older
// lines give way (the newest message is the one to read).

#include <span>
#include <vector>

#include "engine/Geometry.h"

namespace qov {

class TextPopup;

class PopupStack {
public:
    struct Line {
        TextPopup* popup;  // just shown; null lines are skipped
        qe::Point at;      // where it was asked for
    };

    static constexpr float kGap = 2.0f;  // points between the boxes of two lines

    // Places the lines of one message, top first, and keeps them.
    void place(std::span<const Line> lines);
    // Forgets every line (the popups went away with their pool).
    void clear() { m_vLines.clear(); }

private:
    struct Kept {
        TextPopup* popup;
        unsigned shown;  // the popup's show count when placed
    };
    bool showing(const Kept& kept) const;
    // Whether a line kept earlier and one of `lines` would cover each other
    // at some moment of the new lines' lives.
    bool overlaps(const TextPopup& old, std::span<const Line> lines) const;

    std::vector<Kept> m_vLines;
};

}  // namespace qov
