#pragma once
// The system's requests to stop (an interrupt, a terminate, the terminal
// closed), which end the frame loop as closing the window does, so the
// stored settings are flushed on the way out. One file per system:
// StopSignalsPosix.cpp (Linux and the browser).

namespace qe {

// From now on a request to stop is noted, not fatal.
void catchStopSignals();
// The request noted (its signal number), or 0.
int stopSignal();

}  // namespace qe
