#pragma once
// Owns every enemy of a game. The slots are made when the game starts, as
// many as the field is expected to hold; taking one when all are in use
// makes a batch more (logged once per pool: the starting size was too
// small). An enemy goes back with Enemy::destroy, which ends its life in
// the world; the slot is taken again by a later spawn. Enemies keep their
// addresses for the life of the pool.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "enemies/EnemyHandle.h"

namespace qov {

class Enemy;

class EnemyPool {
public:
    explicit EnemyPool(std::size_t capacity = 0);
    ~EnemyPool();
    EnemyPool(const EnemyPool&) = delete;
    EnemyPool& operator=(const EnemyPool&) = delete;

    // A free enemy, not yet in the world (Enemy::spawn puts it there).
    Enemy* take();
    // Every enemy of the pool, and every one it grows by later, makes its
    // sprite, bullet and tagged action now, out of the world, so that a
    // first life, shot or tag in play makes none.
    void ready();
    // Called by Enemy::destroy: the enemy has left the world; its handles die.
    void give(Enemy* enemy);

    // The enemy a handle names, or nullptr once it has gone back.
    Enemy* get(EnemyHandle handle) const;
    // The handle of an enemy of this pool that is in use (null otherwise).
    EnemyHandle handleOf(const Enemy* enemy) const;

    std::size_t capacity() const { return m_vSlots.size(); }
    std::size_t inUse() const { return m_vSlots.size() - m_vFree.size(); }
    bool grew() const { return m_bGrew; }

private:
    Enemy* addSlot();
    void grow();

    std::vector<std::unique_ptr<Enemy>> m_vSlots;
    std::vector<std::uint32_t> m_vFree;  // taken from the back
    bool m_bGrew = false;
    bool m_bReady = false;
};

}  // namespace qov
