#pragma once
// The Windows program has no console window of its own: started from a
// console, what it prints (--help, --headless, --verify) goes to that
// console. One file per system: ParentConsolePosix.cpp (nothing to do),
// ParentConsoleWindows.cpp.

namespace app {

// Before anything is printed.
void useParentConsole();

}  // namespace app
