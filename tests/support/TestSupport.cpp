/*
 * Makes scratch directories and records log lines for the test programs. A LogCapture takes over
 * the process-wide log sink and level while it lives and collects lines that its query methods
 * then search.
 */
#include "support/TestSupport.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>

namespace qt {

namespace fs = std::filesystem;

std::string makeTempDirectory(const std::string& label) {
    static std::atomic<int> s_iCounter{0};
    const char* base = std::getenv("QUOVANA_TEST_TMP");
    fs::path root = base && *base ? fs::path(base) : fs::temp_directory_path() / "quovana-tests";
    // The process id keeps programs running side by side apart, the counter calls within one
    // program.
    fs::path dir = root / (label + "-" + std::to_string(::getpid()) + "-" + std::to_string(s_iCounter++));
    std::error_code ec;
    // Process ids come round again, so leftovers under the same name are cleared.
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    return dir.string();
}

LogCapture::LogCapture() : m_eLevelBefore(qe::logLevel()) {
    // The threshold is only ever lowered: a level that already lets debug lines through stays.
    if (m_eLevelBefore > qe::LogPriority::Debug) qe::setLogLevel(qe::LogPriority::Debug);
    // The sink holds a pointer to this object, so the destructor must take it out.
    qe::setLogSink(
        [this](qe::LogPriority priority, const std::string& tag, const std::string& message) {
            m_vLines.push_back({priority, tag, message});
        },
        true);
}

LogCapture::~LogCapture() {
    qe::setLogSink(nullptr);
    qe::setLogLevel(m_eLevelBefore);
}

bool LogCapture::contains(const std::string& message) const { return count(message) > 0; }

bool LogCapture::containsSubstring(const std::string& fragment) const {
    for (const auto& line : m_vLines)
        if (line.message.find(fragment) != std::string::npos) return true;
    return false;
}

// Counts whole-message matches; part of a message is found by containsSubstring.
int LogCapture::count(const std::string& message) const {
    int n = 0;
    for (const auto& line : m_vLines)
        if (line.message == message) ++n;
    return n;
}

}  // namespace qt
