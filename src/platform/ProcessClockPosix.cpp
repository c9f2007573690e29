#include "platform/ProcessClock.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace qe {

namespace {

// Set while the program's libraries are loaded, before main; the process
// started earlier than that (exec, loading the libraries).
const std::chrono::steady_clock::time_point s_programStart = std::chrono::steady_clock::now();

}  // namespace

// From the process's start time in /proc/self/stat (in clock ticks since
// boot, field 22) against the boot clock; counted from the libraries' load
// where that cannot be read (no /proc in a browser).
double millisecondsSinceProcessStart() {
    const std::chrono::duration<double, std::milli> sinceLoad = std::chrono::steady_clock::now() - s_programStart;
    std::FILE* file = std::fopen("/proc/self/stat", "r");
    if (!file) return sinceLoad.count();
    char text[1024];
    const size_t n = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    text[n] = '\0';
    // The command name (field 2) may hold spaces and parentheses: count
    // the fields from its last closing parenthesis (field 3 follows it).
    const char* p = std::strrchr(text, ')');
    unsigned long long startTicks = 0;
    for (int field = 2; p && field < 22; ++field) p = std::strchr(p + 1, ' ');
    if (!p || std::sscanf(p + 1, "%llu", &startTicks) != 1) return sinceLoad.count();
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    timespec now{};
    if (ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return sinceLoad.count();
    const double nowMs = static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    const double startMs = static_cast<double>(startTicks) * 1e3 / static_cast<double>(ticksPerSecond);
    const double since = nowMs - startMs;
    // The start is known to a tick; never less than what we saw ourselves.
    return since >= sinceLoad.count() ? since : sinceLoad.count();
}

}  // namespace qe
