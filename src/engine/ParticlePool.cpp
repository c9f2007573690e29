/*
 * Keeps particle systems made from one plist for reuse: a system without a parent counts as free,
 * and the pool grows when none is.
 */
#include "engine/ParticlePool.h"

#include <algorithm>

namespace qe {

void ParticlePool::build(const std::string& plistFile, int count) {
    m_strFile = plistFile;
    m_vSystems.clear();
    m_vSystems.reserve(static_cast<std::size_t>(std::max(0, count)));
    for (int i = 0; i < count; ++i) {
        ParticleSystem* system = ParticleSystem::create(plistFile);
        if (!system) return;
        m_vSystems.emplace_back(system);
    }
}

ParticleSystem* ParticlePool::take() {
    for (const RefPtr<ParticleSystem>& system : m_vSystems) {
        if (system->parent()) continue;
        // The caller must give the system a parent before the next take, or the same one is
        // restarted and handed out again.
        system->restart();
        return system.get();
    }
    if (m_strFile.empty()) return nullptr;
    ParticleSystem* system = ParticleSystem::create(m_strFile);
    if (system) m_vSystems.emplace_back(system);
    return system;
}

}  // namespace qe
