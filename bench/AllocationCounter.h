#pragma once
// Counts every heap allocation this process makes, for benchmarks that
// report allocations per frame: malloc, calloc and realloc (and operator
// new, which comes through malloc), in our code and in the shared libraries
// alike (SDL, the GL driver). The program defines the C allocator's entry
// points itself, which the dynamic linker then binds every library to, and
// hands each call on to glibc's own. Include in exactly one source file of
// a benchmark program.
//
// With QUOVANA_BENCH_ALLOCATION_SITES=N in the environment, allocations made
// while bench::recordSites(true) is on also have their call stacks kept
// (the first kSites different ones), and bench::printSites() prints the N
// most frequent to standard error, resolved by addr2line: how to find what
// still allocates in a frame.

#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bench {
inline std::atomic<long long> g_allocations{0};
inline std::atomic<long long> g_frees{0};
inline long long allocations() { return g_allocations.load(std::memory_order_relaxed); }
inline long long frees() { return g_frees.load(std::memory_order_relaxed); }
// Those made on the thread that called markThisThread(): the frame's own,
// apart from a driver's worker threads (a software GL rasterises in its own).
inline std::atomic<long long> g_marked{0};
inline thread_local bool t_marked = false;
inline void markThisThread() { t_marked = true; }
inline long long markedThreadAllocations() { return g_marked.load(std::memory_order_relaxed); }
inline void counted() {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (t_marked) g_marked.fetch_add(1, std::memory_order_relaxed);
}

namespace sites {
constexpr int kDepth = 14;
constexpr int kSites = 8192;
struct Site {
    void* frames[kDepth];
    int depth;
    long long count;
};
inline Site g_table[kSites];
inline int g_used = 0;
inline bool g_recording = false;
inline thread_local bool t_inside = false;

inline void record() {
    if (!g_recording || t_inside) return;
    t_inside = true;  // backtrace may allocate the first time it runs
    void* frames[kDepth];
    const int depth = backtrace(frames, kDepth);
    int i = 0;
    for (; i < g_used; ++i)
        if (g_table[i].depth == depth && std::memcmp(g_table[i].frames, frames, sizeof(void*) * depth) == 0) break;
    if (i == g_used && g_used < kSites) {
        std::memcpy(g_table[i].frames, frames, sizeof(void*) * depth);
        g_table[i].depth = depth;
        g_table[i].count = 0;
        ++g_used;
    }
    if (i < g_used) ++g_table[i].count;
    t_inside = false;
}
}  // namespace sites

inline int sitesWanted() {
    const char* n = std::getenv("QUOVANA_BENCH_ALLOCATION_SITES");
    return n ? std::atoi(n) : 0;
}
inline void recordSites(bool on) {
    if (sitesWanted() > 0) sites::g_recording = on;
}
inline bool recordingSites() { return sites::g_recording; }

// The most frequent call stacks, one frame a line ("function at file:line").
inline void printSites(const char* title) {
    const int wanted = sitesWanted();
    if (wanted <= 0 || sites::g_used == 0) return;
    sites::g_recording = false;
    std::sort(sites::g_table, sites::g_table + sites::g_used,
              [](const sites::Site& a, const sites::Site& b) { return a.count > b.count; });
    std::fprintf(stderr, "== allocation sites: %s\n", title);
    for (int i = 0; i < std::min(wanted, sites::g_used); ++i) {
        const sites::Site& site = sites::g_table[i];
        std::fprintf(stderr, "-- %lld allocations\n", site.count);
        for (int f = 2; f < site.depth; ++f) {  // past record() and malloc
            Dl_info info;
            if (!dladdr(site.frames[f], &info) || !info.dli_fname) continue;
            const auto offset = static_cast<char*>(site.frames[f]) - static_cast<char*>(info.dli_fbase) - 1;
            char command[1024];
            std::snprintf(command, sizeof command, "addr2line -f -C -s -p -e '%s' 0x%tx", info.dli_fname, offset);
            if (FILE* out = popen(command, "r")) {
                char line[512];
                if (std::fgets(line, sizeof line, out)) std::fprintf(stderr, "   %s", line);
                pclose(out);
            }
        }
    }
    sites::g_used = 0;
}
}  // namespace bench

// glibc's allocator under its own names, which the definitions below hand
// on to (its memalign and the like stay glibc's, freed through free here).
extern "C" {
void* __libc_malloc(std::size_t size) noexcept;
void* __libc_calloc(std::size_t count, std::size_t size) noexcept;
void* __libc_realloc(void* p, std::size_t size) noexcept;
void __libc_free(void* p) noexcept;

void* malloc(std::size_t size) noexcept {
    bench::counted();
    bench::sites::record();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
    bench::counted();
    bench::sites::record();
    return __libc_calloc(count, size);
}
// A realloc moves or grows a block: counted as an allocation like any other.
void* realloc(void* p, std::size_t size) noexcept {
    bench::counted();
    bench::sites::record();
    return __libc_realloc(p, size);
}
void free(void* p) noexcept {
    if (p) bench::g_frees.fetch_add(1, std::memory_order_relaxed);
    __libc_free(p);
}
}
