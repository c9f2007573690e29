#include "platform/ProcessClock.h"

#include <windows.h>

#include <chrono>

namespace qe {

namespace {

const std::chrono::steady_clock::time_point s_programStart = std::chrono::steady_clock::now();

double fileTimeMilliseconds(const FILETIME& time) {
    ULARGE_INTEGER value;
    value.LowPart = time.dwLowDateTime;
    value.HighPart = time.dwHighDateTime;
    return static_cast<double>(value.QuadPart) / 1e4;  // 100 ns units
}

}  // namespace

// From the process's creation time against the system clock, both in the
// system's file-time units; counted from the libraries' load where that
// cannot be read.
double millisecondsSinceProcessStart() {
    const std::chrono::duration<double, std::milli> sinceLoad = std::chrono::steady_clock::now() - s_programStart;
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return sinceLoad.count();
    FILETIME now{};
    GetSystemTimePreciseAsFileTime(&now);
    const double since = fileTimeMilliseconds(now) - fileTimeMilliseconds(created);
    // The clock may have been set back meanwhile; never less than what we saw ourselves.
    return since >= sinceLoad.count() ? since : sinceLoad.count();
}

}  // namespace qe
