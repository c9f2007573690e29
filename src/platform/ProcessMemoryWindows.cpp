/*
 * Answers from the process's working set counters, with 0 when the query fails; heap figures stay
 * at their defaults and the mapping request does nothing.
 */
#include "platform/ProcessMemory.h"

#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

namespace qe {

namespace {
bool counters(PROCESS_MEMORY_COUNTERS& out) {
    out = {};
    out.cb = sizeof out;
    return GetProcessMemoryInfo(GetCurrentProcess(), &out, sizeof out) != 0;
}
}  // namespace

long peakResidentKilobytes() {
    PROCESS_MEMORY_COUNTERS info;
    // Divided before the cast: long has 32 bits on Windows, too few for 3 GB in bytes but enough
    // for 3145728 KB.
    return counters(info) ? static_cast<long>(info.PeakWorkingSetSize / 1024) : 0;
}

long residentKilobytes() {
    PROCESS_MEMORY_COUNTERS info;
    return counters(info) ? static_cast<long>(info.WorkingSetSize / 1024) : 0;
}

HeapFigures heapFigures() { return {}; }

void keepLargeBlocksMapped() {}

}  // namespace qe
