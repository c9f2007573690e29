#include "platform/StopSignals.h"

#include <windows.h>

#include <atomic>
#include <csignal>

namespace qe {

namespace {

std::atomic<int> s_iStopSignal{0};

// Runs on a thread of its own. Ctrl+C and Ctrl+Break are an interrupt. The
// console closed, the user logging off and the system shutting down are a
// terminate, and the system ends the process as soon as this returns: it
// waits instead while the frame loop stops and flushes, and the process's
// exit ends the wait (the system allows a few seconds in all).
BOOL WINAPI onConsoleEvent(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT: s_iStopSignal = SIGINT; return TRUE;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            s_iStopSignal = SIGTERM;
            Sleep(INFINITE);
            return TRUE;
        default: return FALSE;
    }
}

}  // namespace

void catchStopSignals() {
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
    std::signal(SIGTERM, [](int signal) { s_iStopSignal = signal; });
}

int stopSignal() { return s_iStopSignal.load(); }

}  // namespace qe
