#include "platform/StopSignals.h"

#include <SDL_syswm.h>
#include <windows.h>

#include <atomic>
#include <csignal>
#include <utility>

namespace qe {

namespace {

std::atomic<int> s_iStopSignal{0};

// Runs on a thread of its own. Ctrl+C and Ctrl+Break are an interrupt. The
// console closed, the user logging off and the system shutting down are a
// terminate, and the system ends the process as soon as this returns: it
// waits instead while the frame loop stops and flushes, and the process's
// exit ends the wait (the system allows a few seconds in all). Log-off and
// shutdown come here only to a process without windows' libraries, which
// this program never is: its window hears of them (catchSessionEnd).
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

namespace {

// The window's own procedure (SDL's), and what the session's end runs:
// the main thread's, as the window is.
WNDPROC s_previousProcedure = nullptr;
HWND s_window = nullptr;
std::function<void()> s_endNow;

LRESULT CALLBACK onWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The session ends (wParam; not when another program refused): the
    // game keeps its data now, as on a terminate, since it may be ended as
    // soon as this returns. The reason shows if that takes the system long.
    if (message == WM_ENDSESSION && wParam && s_endNow) {
        std::function<void()> endNow = std::move(s_endNow);
        s_endNow = nullptr;
        ShutdownBlockReasonCreate(window, L"Quovana is saving its scores and settings");
        endNow();
        ShutdownBlockReasonDestroy(window);
    }
    return CallWindowProcW(s_previousProcedure, window, message, wParam, lParam);
}

}  // namespace

void catchSessionEnd(SDL_Window* window, std::function<void()> endNow) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || s_window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WINDOWS) return;
    s_endNow = std::move(endNow);
    s_window = info.info.win.window;
    s_previousProcedure = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(s_window, GWLP_WNDPROC));
    if (!s_previousProcedure || !SetWindowLongPtrW(s_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(onWindowMessage)))
        s_endNow = nullptr;  // left as it was: the console's handler still sees a log-off
}

}  // namespace qe
