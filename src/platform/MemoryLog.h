#pragma once
// One log line every few seconds with what the process holds: its resident
// memory, the C heap (in use, and held from the system), and the live
// texture bytes by kind. For long runs in a window (scripts/memory-run
// reads it), turned on by QUOVANA_MEMORY_LOG=SECONDS in the environment.

#include <string>

namespace qe {

class MemoryLog {
public:
    static constexpr const char* kVariable = "QUOVANA_MEMORY_LOG";

    // Off unless the environment names a whole number of seconds (1 or more).
    MemoryLog();
    bool enabled() const { return m_uIntervalMs > 0; }
    // Called once a frame: logs the line when it is due.
    void frame();

    // The line itself ("Memory: resident 123.4 MB; heap in use ..."), for
    // the log and the bench.
    static std::string line();

private:
    unsigned long long m_uIntervalMs = 0;
    unsigned long long m_uNextMs = 0;
};

}  // namespace qe
