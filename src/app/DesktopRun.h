#pragma once
// Runs the game on the desktop: window or headless, until it ends. The
// browser's program runs it too, on the page's own runner platform.

#include <functional>
#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "platform/RunnerPlatform.h"

namespace app {

// Makes the platform the run's frames go to (none: a window, or a headless
// run as the options say).
using RunnerPlatformMaker = std::function<std::unique_ptr<qe::RunnerPlatform>(const qe::RunnerOptions&)>;

// Returns the process exit code.
int runDesktop(const std::string& executablePath, const CommandLine& options,
               const RunnerPlatformMaker& makePlatform = {});

}  // namespace app
