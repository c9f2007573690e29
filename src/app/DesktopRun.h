#pragma once
// Runs the game on the desktop: window or headless, until it ends.

#include <string>

#include "app/CommandLine.h"

namespace app {

// Returns the process exit code.
int runDesktop(const std::string& executablePath, const CommandLine& options);

}  // namespace app
