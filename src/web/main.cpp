// The browser's program: the page's canvas in place of a window, its frames
// called by the browser; the game runs as on the desktop otherwise. The
// page passes its arguments (the data folder, the canvas's size, what the
// address asks for) as a command line.

#include <cstdio>
#include <string>

#include "app/CommandLine.h"
#include "app/DesktopRun.h"
#include "platform/RunnerPlatform.h"

int main(int argc, char** argv) {
    app::CommandLine options;
    std::string error;
    if (!app::parseCommandLine(argc, argv, options, error)) {
        std::fprintf(stderr, "quovana: %s\n", error.c_str());
        return 2;
    }
    return app::runDesktop(argc > 0 ? argv[0] : "quovana", options, qe::makeBrowserPlatform);
}
