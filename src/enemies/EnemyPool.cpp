#include "enemies/EnemyPool.h"

#include <algorithm>

#include "enemies/Enemy.h"
#include "engine/Log.h"

namespace qov {

EnemyPool::EnemyPool(std::size_t capacity) {
    m_vSlots.reserve(capacity);
    m_vFree.reserve(capacity);
    for (std::size_t i = 0; i < capacity; ++i) addSlot();
    // The first slot leaves first, so a fresh pool hands out 0, 1, 2 ...
    std::reverse(m_vFree.begin(), m_vFree.end());
}

EnemyPool::~EnemyPool() {
    // Enemies still out leave the world while it exists; the pool's owner
    // keeps the world until after the pool.
    for (const std::unique_ptr<Enemy>& enemy : m_vSlots)
        if (enemy->m_bInPlay) enemy->destroy();
}

Enemy* EnemyPool::addSlot() {
    const auto index = static_cast<std::uint32_t>(m_vSlots.size());
    m_vSlots.push_back(std::make_unique<Enemy>());
    Enemy* enemy = m_vSlots.back().get();
    enemy->m_pPool = this;
    enemy->m_uPoolIndex = index;
    m_vFree.push_back(index);
    return enemy;
}

void EnemyPool::grow() {
    if (!m_bGrew) qe::log("Enemy pool of %zu is full: growing", m_vSlots.size());
    m_bGrew = true;
    // A quarter more at a time: a field that outgrows the pool once tends
    // to go on growing for a while.
    const std::size_t batch = std::max<std::size_t>(1, m_vSlots.size() / 4);
    const std::size_t first = m_vFree.size();
    for (std::size_t i = 0; i < batch; ++i) {
        Enemy* enemy = addSlot();
        if (m_bReady) enemy->ready();
    }
    // The batch's first slot leaves first, as in a fresh pool.
    std::reverse(m_vFree.begin() + static_cast<std::ptrdiff_t>(first), m_vFree.end());
}

Enemy* EnemyPool::take() {
    if (m_vFree.empty()) grow();
    const std::uint32_t index = m_vFree.back();
    m_vFree.pop_back();
    return m_vSlots[index].get();
}

void EnemyPool::ready() {
    m_bReady = true;
    for (const std::unique_ptr<Enemy>& enemy : m_vSlots) enemy->ready();
}

void EnemyPool::give(Enemy* enemy) {
    if (!enemy || enemy->m_pPool != this || enemy->m_uPoolIndex >= m_vSlots.size()) return;
    enemy->m_uGeneration += 1;
    m_vFree.push_back(enemy->m_uPoolIndex);
}

Enemy* EnemyPool::get(EnemyHandle handle) const {
    if (handle.index >= m_vSlots.size()) return nullptr;
    Enemy* enemy = m_vSlots[handle.index].get();
    return enemy->m_bInPlay && enemy->m_uGeneration == handle.generation ? enemy : nullptr;
}

EnemyHandle EnemyPool::handleOf(const Enemy* enemy) const {
    if (!enemy || enemy->m_pPool != this || !enemy->m_bInPlay) return {};
    return {enemy->m_uPoolIndex, enemy->m_uGeneration};
}

}  // namespace qov
