/*
 * Notes SIGINT, SIGTERM or SIGHUP in a flag for stopSignal to read; the latest one wins.
 */
#include "platform/StopSignals.h"

#include <csignal>

namespace qe {

namespace {

// A type the handler can write without being caught half-way.
volatile std::sig_atomic_t s_iStopSignal = 0;
extern "C" void onStopSignal(int signal) { s_iStopSignal = signal; }

}  // namespace

void catchStopSignals() {
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
    std::signal(SIGHUP, onStopSignal);
}

int stopSignal() { return static_cast<int>(s_iStopSignal); }

void catchSessionEnd(SDL_Window*, std::function<void()>) {}

}  // namespace qe
