#pragma once
// Base of the weapon pools.

#include "engine/Ref.h"
#include "entities/WeaponWrapper.h"

namespace qov {

class WeaponManager : public qe::Ref {
public:
    // Not firing.
    bool init();
    bool IsFireing() const { return m_bFireing; }
    // Destroys every weapon held in the dictionary, then empties it.
    static void FreeSet(WeaponDictionary& set);

    bool m_bFireing = false;
};

}  // namespace qov
