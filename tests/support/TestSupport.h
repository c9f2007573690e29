#pragma once
// Helpers shared by the test programs.

#include <string>
#include <vector>

#include "engine/Log.h"

namespace qt {

// A fresh, empty directory under the build's test area, unique per call.
std::string makeTempDirectory(const std::string& label);

// Captures log lines while alive (and keeps them off standard error),
// debug lines included.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line {
        qe::LogPriority priority;
        std::string tag;
        std::string message;
    };
    const std::vector<Line>& lines() const { return m_vLines; }
    bool contains(const std::string& message) const;
    bool containsSubstring(const std::string& fragment) const;
    int count(const std::string& message) const;
    void clear() { m_vLines.clear(); }

private:
    std::vector<Line> m_vLines;
    qe::LogPriority m_eLevelBefore;
};

}  // namespace qt
