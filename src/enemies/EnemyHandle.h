#pragma once
// A way to keep an enemy past the call that handed it out: the slot of the
// pool it lives in and the generation of that slot. When the enemy goes back
// to the pool the slot's generation moves on, so an old handle resolves to
// nullptr instead of to whatever enemy the slot holds next.

#include <cstdint>

namespace qov {

struct EnemyHandle {
    static constexpr std::uint32_t kNoSlot = 0xFFFFFFFFu;

    std::uint32_t index = kNoSlot;
    std::uint32_t generation = 0;

    bool isNull() const { return index == kNoSlot; }
    bool operator==(const EnemyHandle&) const = default;
};

}  // namespace qov
