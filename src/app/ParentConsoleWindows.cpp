#include <windows.h>

#include <cstdio>

#include "app/ParentConsole.h"

namespace app {

namespace {

// A stream the starter gave us (a file, a pipe) stays; one with nowhere to
// go is pointed at the console. Asked before attaching, which may fill the
// system's handles but not the C library's streams.
bool given(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

void useParentConsole() {
    const bool outGiven = given(STD_OUTPUT_HANDLE);
    const bool errGiven = given(STD_ERROR_HANDLE);
    if (outGiven && errGiven) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;  // started from Explorer: nothing prints
    SetConsoleOutputCP(CP_UTF8);
    if (!outGiven && std::freopen("CONOUT$", "w", stdout)) std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (!errGiven && std::freopen("CONOUT$", "w", stderr)) std::setvbuf(stderr, nullptr, _IONBF, 0);
}

}  // namespace app
