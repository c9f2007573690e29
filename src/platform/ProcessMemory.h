#pragma once
// The process's peak memory, for the bot's summary. One file per system:
// ProcessMemoryPosix.cpp (the resident set), ProcessMemoryWindows.cpp (the
// working set).

namespace qe {

// The most memory the process has held in RAM so far, in kilobytes (0 where
// the system does not say).
long peakResidentKilobytes();

}  // namespace qe
