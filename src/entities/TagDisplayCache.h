#pragma once
// A fixed pool of tag popups made when the game starts (2 x MaxEnemies);
// each enemy borrows one for its life. The pool also keeps the "Tagged!"
// labels of a busy moment readable: a label shown over a ship that would
// cover another still showing moves, within a small radius, to the nearest
// place clear of them all; where there is none, it stays over its ship and
// the older labels it covers end early (the newest tag is the one to read).

#include <set>
#include <vector>

#include "engine/Node.h"
#include "entities/TextPopup.h"

namespace qov {

class TagDisplayCache {
public:
    explicit TagDisplayCache(qe::Node* scene);
    ~TagDisplayCache();
    TagDisplayCache(const TagDisplayCache&) = delete;
    TagDisplayCache& operator=(const TagDisplayCache&) = delete;

    // The free popup of lowest address, now in use; null when none is free.
    TextPopup* getInst();
    // Takes a popup back. False for null and for a popup this pool did not
    // lend (it is left alone).
    bool returnInst(TextPopup* popup);

    // Starts `popup` (one this pool lent) over a ship tagged at `at` (the
    // ship's centre, pixels), enabled, kept clear of the others showing.
    void show(TextPopup* popup, const qe::Point& at);
    // Whether labels are kept apart (on unless switched off, to compare).
    void setKeepApart(bool keep) { m_bKeepApart = keep; }

    // How far a label may move from its ship to clear the others (points).
    static constexpr float kMoveRadius = 30.0f;

    std::set<TextPopup*> m_sFree;
    std::set<TextPopup*> m_sInUse;

private:
    bool m_bKeepApart = true;
    // The other labels showing, gathered at each show; room for the whole
    // pool is kept from the start, so a tag allocates nothing.
    std::vector<TextPopup*> m_vShowing;
};

}  // namespace qov
