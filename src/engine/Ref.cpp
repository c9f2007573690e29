#include "engine/Ref.h"

namespace qe {

Ref::~Ref() = default;

void Ref::release() {
    assert(m_uRefCount > 0);
    if (--m_uRefCount == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::inst().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::inst() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::drain() {
    // Swap first: releasing may destroy objects whose destructors
    // autorelease others; those wait for the next drain.
    m_vDraining.swap(m_vObjects);
    for (Ref* object : m_vDraining) object->release();
    m_vDraining.clear();
}

}  // namespace qe
