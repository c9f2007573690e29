#pragma once
// How long the process has been running, for the log's first-frame time.
// One file per system: ProcessClockPosix.cpp (Linux and the browser).

namespace qe {

// Milliseconds since the process started, or at least since the program's
// libraries were loaded where the system does not say.
double millisecondsSinceProcessStart();

}  // namespace qe
