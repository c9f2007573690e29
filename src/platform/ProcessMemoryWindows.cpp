#include "platform/ProcessMemory.h"

#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

namespace qe {

long peakResidentKilobytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
    return static_cast<long>(counters.PeakWorkingSetSize / 1024);
}

}  // namespace qe
