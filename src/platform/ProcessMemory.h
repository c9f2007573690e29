#pragma once
// The process's memory, for the bot's summary and the memory line. One file
// per system: ProcessMemoryPosix.cpp (the resident set, the C heap where
// glibc says), ProcessMemoryWindows.cpp (the working set).

namespace qe {

// The most memory the process has held in RAM so far, in kilobytes (0 where
// the system does not say).
long peakResidentKilobytes();
// What it holds in RAM now, in kilobytes (0 where the system does not say).
long residentKilobytes();

// The C heap: what the program has allocated and not freed, and what the
// allocator holds from the system for it (the difference is free room it
// keeps, which a fragmented heap cannot give back). Not known everywhere.
struct HeapFigures {
    bool known = false;
    long long inUseBytes = 0;
    long long heldBytes = 0;
};
HeapFigures heapFigures();

// Has every large block the C heap hands out mapped on its own and given
// back to the system when it is freed. Pictures, tinted copies and music
// layers are megabytes each and come and go level after level; glibc left
// to itself raises the size it maps to the largest block freed so far, and
// after that carves such blocks out of its heaps, which grow holes they
// never give back (a window's resident memory then grew by tens of
// megabytes over twenty minutes). Call once, first thing; a no-op where the
// allocator is another.
void keepLargeBlocksMapped();

}  // namespace qe
