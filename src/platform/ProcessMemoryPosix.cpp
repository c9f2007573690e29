#include "platform/ProcessMemory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qe {

long peakResidentKilobytes() {
    struct rusage usage {};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return usage.ru_maxrss;
}

long residentKilobytes() {
    // Its second figure is the resident set, in pages (Linux; elsewhere the
    // file is missing and the answer 0).
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    long size = 0, resident = 0;
    const bool read = std::fscanf(statm, "%ld %ld", &size, &resident) == 2;
    std::fclose(statm);
    const long page = sysconf(_SC_PAGESIZE);
    return read && page > 0 ? resident * (page / 1024) : 0;
}

HeapFigures heapFigures() {
    HeapFigures figures;
#if defined(__GLIBC__)
    // Every arena's figures summed; blocks mapped on their own are both in
    // use and held.
    const struct mallinfo2 info = mallinfo2();
    figures.known = true;
    figures.inUseBytes = static_cast<long long>(info.uordblks + info.hblkhd);
    figures.heldBytes = static_cast<long long>(info.arena + info.hblkhd);
#endif
    return figures;
}

void keepLargeBlocksMapped() {
#if defined(__GLIBC__)
    // Blocks this large and over are mapped on their own: far above the
    // frame's small allocations, below a music layer or a picture.
    constexpr int kMappedFromBytes = 256 * 1024;
    // Setting the size also fixes it: glibc no longer moves it (nor the
    // trim threshold) as blocks are freed.
    mallopt(M_MMAP_THRESHOLD, kMappedFromBytes);
#endif
}

}  // namespace qe
