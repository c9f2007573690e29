#pragma once
// A set of enemies kept across frames (the field, the tagged ones waiting
// for the smash): handles in the order the enemies were made, so walking it
// is deterministic, and an enemy that went back to its pool can never be
// reached through it. Its storage is reserved once and reused, so adding and
// removing enemies during play allocates nothing.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "enemies/EnemyHandle.h"

namespace qov {

class Enemy;
class EnemyPool;

class EnemySet {
    struct Entry {
        std::uint64_t serial;  // the enemy's order of making
        EnemyHandle handle;
    };

public:
    explicit EnemySet(const EnemyPool* pool = nullptr) : m_pPool(pool) {}
    void bind(const EnemyPool* pool) { m_pPool = pool; }
    void reserve(std::size_t count) { m_vEntries.reserve(count); }

    // An enemy of the pool, in its place by creation; nothing if it is
    // already in or not in play.
    void insert(Enemy* enemy);
    void erase(const Enemy* enemy);
    bool contains(const Enemy* enemy) const;
    std::size_t count(const Enemy* enemy) const { return contains(enemy) ? 1u : 0u; }
    std::size_t size() const { return m_vEntries.size(); }
    bool empty() const { return m_vEntries.empty(); }
    void clear() { m_vEntries.clear(); }

    // Walks the live enemies in the order they were made. An entry whose
    // enemy has gone back reads as nullptr (the owner erases enemies before
    // returning them, so it does not happen in play).
    class const_iterator {
    public:
        using value_type = Enemy*;
        using difference_type = std::ptrdiff_t;
        const_iterator() = default;
        const_iterator(const Entry* at, const EnemyPool* pool) : m_pAt(at), m_pPool(pool) {}
        Enemy* operator*() const;
        const_iterator& operator++() {
            ++m_pAt;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++m_pAt;
            return before;
        }
        bool operator==(const const_iterator& other) const { return m_pAt == other.m_pAt; }

    private:
        const Entry* m_pAt = nullptr;
        const EnemyPool* m_pPool = nullptr;
    };
    const_iterator begin() const { return {m_vEntries.data(), m_pPool}; }
    const_iterator end() const { return {m_vEntries.data() + m_vEntries.size(), m_pPool}; }

private:
    std::vector<Entry>::const_iterator find(const Enemy* enemy) const;

    const EnemyPool* m_pPool;
    std::vector<Entry> m_vEntries;  // by serial
};

}  // namespace qov
