/*
 * Writes a message to standard error as one prefixed line, under a mutex so that lines logged from
 * different threads do not mix.
 */
#include "server/Log.h"

#include <cstdio>
#include <mutex>

namespace qsrv {

void logLine(const std::string& line) {
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    std::fprintf(stderr, "quovana-server: %s\n", line.c_str());
    std::fflush(stderr);
}

}  // namespace qsrv
