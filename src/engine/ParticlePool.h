#pragma once
// Particle systems of one file, made ahead and started again once they are
// out of the tree: an effect shown during play (a smash's blast) makes no
// new system.

#include <string>
#include <vector>

#include "engine/ParticleSystem.h"
#include "engine/Ref.h"

namespace qe {

class ParticlePool {
public:
    // Makes count systems of the file now (none, logged, when it is missing).
    void build(const std::string& plistFile, int count);
    // A system that is in no tree, started again as a newly made one starts;
    // one more (kept) when all are showing; null when the file is missing.
    ParticleSystem* take();
    std::size_t size() const { return m_vSystems.size(); }

private:
    std::string m_strFile;
    std::vector<RefPtr<ParticleSystem>> m_vSystems;
};

}  // namespace qe
