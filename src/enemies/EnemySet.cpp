/*
 * Keeps handles sorted by serial, so adding, finding and removing share one binary search, and
 * turns an entry back into an enemy through the pool only when it is read.
 */
#include "enemies/EnemySet.h"

#include <algorithm>

#include "enemies/Enemy.h"
#include "enemies/EnemyPool.h"

namespace qov {

namespace {
template <typename Entry>
bool bySerial(const Entry& entry, std::uint64_t serial) {
    return entry.serial < serial;
}
}  // namespace

Enemy* EnemySet::const_iterator::operator*() const { return m_pPool ? m_pPool->get(m_pAt->handle) : nullptr; }

std::vector<EnemySet::Entry>::const_iterator EnemySet::find(const Enemy* enemy) const {
    if (!enemy || !m_pPool) return m_vEntries.end();
    auto at = std::lower_bound(m_vEntries.begin(), m_vEntries.end(), enemy->m_uSerial, bySerial<Entry>);
    // The handle must match too. An enemy out of play has a null handle, which no entry holds, so
    // erase it before destroying it or its entry stays behind.
    if (at == m_vEntries.end() || at->serial != enemy->m_uSerial || !(at->handle == m_pPool->handleOf(enemy)))
        return m_vEntries.end();
    return at;
}

void EnemySet::insert(Enemy* enemy) {
    if (!enemy || !m_pPool) return;
    const EnemyHandle handle = m_pPool->handleOf(enemy);
    if (handle.isNull()) return;
    // New enemies are the newest: the common case appends.
    auto at = std::lower_bound(m_vEntries.begin(), m_vEntries.end(), enemy->m_uSerial, bySerial<Entry>);
    if (at != m_vEntries.end() && at->serial == enemy->m_uSerial) return;
    // With serials 3, 7 and 9 held, 8 lands before 9. Iterators are raw pointers into this
    // storage, so don't insert during a walk.
    m_vEntries.insert(at, Entry{enemy->m_uSerial, handle});
}

void EnemySet::erase(const Enemy* enemy) {
    auto at = find(enemy);
    if (at != m_vEntries.end()) m_vEntries.erase(at);
}

bool EnemySet::contains(const Enemy* enemy) const { return find(enemy) != m_vEntries.end(); }

}  // namespace qov
