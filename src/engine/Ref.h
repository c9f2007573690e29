#pragma once
// Reference counting for engine objects: an object starts with one
// reference owned by its creator; autorelease hands that reference to the
// pool, which is drained once per frame. Nodes keep their children, actions
// and caches keep what they hold, through RefPtr.

#include <cassert>
#include <cstddef>
#include <utility>
#include <vector>

namespace qe {

class Ref {
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain() {
        assert(m_uRefCount > 0);
        ++m_uRefCount;
    }
    void release();
    // Gives one reference to the autorelease pool; returns this.
    Ref* autorelease();
    unsigned int refCount() const { return m_uRefCount; }

private:
    unsigned int m_uRefCount = 1;
};

// The objects whose reference was handed over with autorelease.
class AutoreleasePool {
public:
    static AutoreleasePool& inst();
    void add(Ref* object) { m_vObjects.push_back(object); }
    // Releases every object added so far (objects added while draining wait
    // for the next drain).
    void drain();
    std::size_t size() const { return m_vObjects.size(); }

private:
    std::vector<Ref*> m_vObjects;
    std::vector<Ref*> m_vDraining;
};

// Makes an object with new, runs its init with the given arguments, and on
// success autoreleases it; on failure deletes it and yields nullptr. This is
// the usual two-step construction of every engine object.
template <typename T, typename... Args>
T* createAutoreleased(bool (T::*init)(Args...), std::remove_reference_t<Args>... args) {
    T* object = new T();
    if (!(object->*init)(args...)) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

// An owning pointer that retains what it holds.
template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : m_p(p) {  // NOLINT: implicit on purpose
        if (m_p) m_p->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.m_p) {}
    RefPtr(RefPtr&& o) noexcept : m_p(o.m_p) { o.m_p = nullptr; }
    template <typename U>
    RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}  // NOLINT
    ~RefPtr() { reset(); }

    RefPtr& operator=(const RefPtr& o) {
        if (o.m_p) o.m_p->retain();
        reset();
        m_p = o.m_p;
        return *this;
    }
    RefPtr& operator=(RefPtr&& o) noexcept {
        if (this != &o) {
            reset();
            m_p = o.m_p;
            o.m_p = nullptr;
        }
        return *this;
    }
    RefPtr& operator=(T* p) { return *this = RefPtr(p); }

    void reset() {
        if (m_p) {
            T* p = m_p;
            m_p = nullptr;
            p->release();
        }
    }
    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    bool operator==(const RefPtr& o) const { return m_p == o.m_p; }
    bool operator==(const T* p) const { return m_p == p; }

private:
    T* m_p = nullptr;
};

}  // namespace qe
