// The desktop program: a thin host around the game library. It does what
// the platform's host does on a phone: makes the view, the application and
// the frame loop, and turns window focus into background and foreground.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/CommandLine.h"
#include "app/DesktopRun.h"
#include "app/ManPage.h"
#include "app/ParentConsole.h"
#include "app/ThirdPartyNotices.h"
#include "platform/ProcessMemory.h"

namespace {

// What was printed must have reached its reader: a text cut short on a full
// disk or a closed pipe is a failed run, not a success.
int outputWritten(int code) {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return code;
    std::fprintf(stderr, "quovana: cannot write to standard output: %s\n", std::strerror(errno));
    return code == 0 ? 1 : code;
}

int run(int argc, char** argv) {
    app::CommandLine options;
    std::string error;
    if (!app::parseCommandLine(argc, argv, options, error)) {
        std::fprintf(stderr, "quovana: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(app::usageText().c_str(), stdout);
        return 0;
    }
    if (options.man) {
        std::fputs(app::manPage(app::usageText(), QUOVANA_VERSION).c_str(), stdout);
        return 0;
    }
    if (options.licenses) {
        std::fputs(app::thirdPartyNotices(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("quovana %s\nphysics build %s\n", QUOVANA_VERSION, QUOVANA_PHYSICS_BUILD);
        return 0;
    }
    return app::runDesktop(argc > 0 ? argv[0] : "quovana", options);
}

}  // namespace

int main(int argc, char** argv) {
    qe::keepLargeBlocksMapped();
    app::useParentConsole();
    return outputWritten(run(argc, argv));
}
