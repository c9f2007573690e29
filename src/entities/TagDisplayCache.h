#pragma once
// A fixed pool of tag popups made when the game starts (2 x MaxEnemies);
// each enemy borrows one for its life.

#include <set>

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

    std::set<TextPopup*> m_sFree;
    std::set<TextPopup*> m_sInUse;
};

}  // namespace qov
