/*
 * Replaces the global operator new and delete. While switched on, blocks are cut from the top of
 * one mapped arena downward; when it is off or the arena is full, malloc serves them. Delete goes
 * by the address and not by the switch, so a block may be freed after the switch has changed.
 */
#include "ReversedHeap.h"

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define QT_NO_REVERSED_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QT_NO_REVERSED_HEAP 1
#endif
#endif

namespace {

constexpr std::size_t kArenaSize = std::size_t(1) << 30;  // reserved, touched as used
bool s_bOn = false;
char* s_pBase = nullptr;
char* s_pTop = nullptr;

bool inArena(const void* p) { return s_pBase && p >= s_pBase && p < s_pBase + kArenaSize; }

}  // namespace

namespace at {

#ifdef QT_NO_REVERSED_HEAP
bool reversedHeapAvailable() { return false; }
void setReversedHeap(bool) {}
#else
bool reversedHeapAvailable() { return true; }
void setReversedHeap(bool on) {
    // The arena is mapped once and s_pTop is never reset, so switching on again carries on below
    // the earlier blocks, which may still be in use.
    if (on && !s_pBase) {
        void* arena =
            mmap(nullptr, kArenaSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (arena == MAP_FAILED) return;
        s_pBase = static_cast<char*>(arena);
        s_pTop = s_pBase + kArenaSize;
    }
    s_bOn = on;
}
#endif

}  // namespace at

#ifndef QT_NO_REVERSED_HEAP
// These operators are the allocator: malloc and free pair up here.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    if (s_bOn) {
        // Rounding up to 16 keeps each block aligned as the page-aligned arena is: 20 bytes take
        // 32.
        const std::size_t rounded = (size + 15) & ~std::size_t(15);
        if (static_cast<std::size_t>(s_pTop - s_pBase) >= rounded + 16) {
            s_pTop -= rounded;
            return s_pTop;
        }
    }
    // malloc(0) may return null, which would pass for a lack of memory.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
// Memory of the arena is never given back (the arena goes with the process).
void operator delete(void* p) noexcept {
    if (!inArena(p)) std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }
#endif
