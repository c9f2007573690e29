/*
 * Swaps the global operator new for one built on malloc that raises a counter while a flag is up;
 * AllocationCount raises the flag when built and lowers it when destroyed. Counter and flag are
 * shared globals, so a second live AllocationCount restarts the first one's tally.
 */
#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {
long g_lAllocations = 0;
bool g_bCounting = false;
}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer brings its own operator new; nothing is counted there.
#define QOV_COUNT_ALLOCATIONS 0
#else
#define QOV_COUNT_ALLOCATIONS 1
void* operator new(std::size_t size) {
    if (g_bCounting) ++g_lAllocations;
    // malloc(0) may return null, which would look like a failure here, so a zero size asks for one
    // byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace qt {

AllocationCount::AllocationCount() {
    g_lAllocations = 0;
    g_bCounting = true;
}
AllocationCount::~AllocationCount() { g_bCounting = false; }
long AllocationCount::allocations() const { return g_lAllocations; }
bool AllocationCount::available() { return QOV_COUNT_ALLOCATIONS != 0; }

}  // namespace qt
