#include "engine/Action.h"

#include <new>

namespace qe {

namespace {

// Blocks are handed out in sizes of kGrain bytes up to kLargest; bigger
// actions (none so far) go to the heap as usual.
constexpr std::size_t kGrain = 16;
constexpr std::size_t kLargest = 512;

struct FreeBlock {
    FreeBlock* next;
};
FreeBlock* g_freeLists[kLargest / kGrain + 1] = {};

std::size_t sizeClass(std::size_t size) { return (size + kGrain - 1) / kGrain; }

// The sanitizer builds keep the plain heap, so a use after free of an
// action is still caught there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kReuse = false;
#else
constexpr bool kReuse = true;
#endif

}  // namespace

void* Action::operator new(std::size_t size) {
    if (!kReuse || size > kLargest) return ::operator new(size);
    const std::size_t n = sizeClass(size);
    if (FreeBlock* block = g_freeLists[n]) {
        g_freeLists[n] = block->next;
        return block;
    }
    return ::operator new(n* kGrain);
}

void Action::operator delete(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (!kReuse || size > kLargest) {
        ::operator delete(p);
        return;
    }
    const std::size_t n = sizeClass(size);
    auto* block = static_cast<FreeBlock*>(p);
    block->next = g_freeLists[n];
    g_freeLists[n] = block;
}

std::size_t Action::spareBlocks() {
    std::size_t count = 0;
    for (const FreeBlock* list : g_freeLists)
        for (const FreeBlock* block = list; block; block = block->next) ++count;
    return count;
}

void Action::startWithTarget(Node* target) {
    m_pTarget = target;
    m_bDone = false;
}

void Action::stop() { m_pTarget = nullptr; }

}  // namespace qe
