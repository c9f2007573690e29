/*
 * Probes for a display with standard error diverted, then decides where the diverted text goes.
 * findDisplay() holds the stream through a HeldStandardError, asks the runner, and releases the
 * stream before it prints anything itself. On failure the environment's values are built into a
 * message by noDisplayMessage(); on success the held text is logged line by line.
 */
#include "app/NoDisplay.h"

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

#include "engine/Log.h"
#include "platform/Runner.h"

namespace app {

namespace {

// Unset and set to nothing both come back as "", so callers need only test for empty.
std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Standard error goes to a temporary file until release().
class HeldStandardError {
public:
    HeldStandardError() {
        // Text already buffered must reach the real stream before the descriptor is switched. The
        // switch is made on the descriptor, not the FILE, so that libraries writing to it directly
        // are caught too.
        std::fflush(stderr);
        m_pFile = std::tmpfile();
        m_iSaved = m_pFile ? dup(STDERR_FILENO) : -1;
        if (m_iSaved < 0 || dup2(fileno(m_pFile), STDERR_FILENO) < 0) restore();
    }
    ~HeldStandardError() {
        restore();
        if (m_pFile) std::fclose(m_pFile);
    }
    // A copy would close the same descriptor and file a second time.
    HeldStandardError(const HeldStandardError&) = delete;
    HeldStandardError& operator=(const HeldStandardError&) = delete;

    // Standard error as it was; what was written to it meanwhile.
    std::string release() {
        // Read before restore(), which resets m_iSaved. A hold that never began, or a second call,
        // gives "".
        const bool held = m_iSaved >= 0;
        restore();
        std::string text;
        if (!held || !m_pFile) return text;
        // The writes left the shared file offset at the end. Reading stops once about 64 KiB are
        // gathered.
        std::rewind(m_pFile);
        char buffer[1024];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, m_pFile)) > 0 && text.size() < 65536) text.append(buffer, n);
        return text;
    }

private:
    void restore() {
        if (m_iSaved < 0) return;
        // Flushed while the descriptor still points at the file, so buffered text counts as held.
        std::fflush(stderr);
        dup2(m_iSaved, STDERR_FILENO);
        close(m_iSaved);
        m_iSaved = -1;
    }

    std::FILE* m_pFile = nullptr;
    // Duplicate of the real standard error; negative when nothing is held, which makes restore()
    // harmless to repeat.
    int m_iSaved = -1;
};

}  // namespace

std::string noDisplayMessage(const std::string& executablePath, const std::string& launcher, const std::string& display,
                             const std::string& wayland) {
    // What the person can type: the script that started the program, the
    // path it was started by, or the bare name found on PATH.
    std::string command = launcher;
    if (command.empty()) command = executablePath.find('/') == std::string::npos ? "quovana" : executablePath;
    std::string why;
    // With both variables set, only DISPLAY is named.
    if (display.empty() && wayland.empty())
        why = " (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    else if (!display.empty())
        why = " (DISPLAY=" + display + " could not be opened)";
    else
        why = " (WAYLAND_DISPLAY=" + wayland + " could not be opened)";
    return "there is no display to open a window on" + why + "; to play without one, run it headless, e.g. " + command +
           " --headless --frames 600 --screenshot /tmp/quovana-shot.png";
}

bool findDisplay(const std::string& executablePath) {
    HeldStandardError held;
    const bool found = qe::Runner::displayAvailable();
    const std::string drivers = held.release();
    if (!found) {
        std::fprintf(stderr, "quovana: %s\n",
                     noDisplayMessage(executablePath, variable("QUOVANA_LAUNCHER"), variable("DISPLAY"),
                                      variable("WAYLAND_DISPLAY"))
                         .c_str());
        std::fputs(drivers.c_str(), stderr);
        return false;
    }
    size_t start = 0;
    // Empty lines are skipped, and a last line without a newline still counts.
    while (start < drivers.size()) {
        size_t end = drivers.find('\n', start);
        if (end == std::string::npos) end = drivers.size();
        if (end > start)
            qe::logPrint(qe::LogPriority::Info, qe::kDefaultLogTag, "Video driver: %s",
                         drivers.substr(start, end - start).c_str());
        start = end + 1;
    }
    return true;
}

}  // namespace app
