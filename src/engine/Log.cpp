/*
 * Filters, formats and delivers log lines. The variadic functions pack their arguments and pass
 * them to logPrintV, which drops lines below the level, formats the rest outside the lock, then
 * takes the lock to write to standard error and call the sink. Lines from several threads
 * therefore come out whole, and the sink cannot be replaced during a call to it.
 */
#include "engine/Log.h"

#include <cstdio>
#include <mutex>
#include <vector>

namespace qe {
namespace {

LogPriority s_eLevel = LogPriority::Info;
LogSink s_sink;
bool s_bQuiet = false;
std::mutex s_mutex;  // lines may come from the music thread of the host

char priorityLetter(LogPriority p) {
    switch (p) {
        case LogPriority::Verbose: return 'V';
        case LogPriority::Debug: return 'D';
        case LogPriority::Info: return 'I';
        case LogPriority::Warn: return 'W';
        case LogPriority::Error: return 'E';
    }
    return '?';
}

}  // namespace

void logPrintV(LogPriority priority, const char* tag, const char* format, va_list args) {
    if (priority < s_eLevel) return;
    char stackBuffer[512];
    va_list copy;
    // Formatting uses up a va_list, so the first try works on a copy and `args` stays fresh for a
    // second pass.
    va_copy(copy, args);
    const int needed = std::vsnprintf(stackBuffer, sizeof stackBuffer, format, copy);
    va_end(copy);
    std::string message;
    // A negative result is a formatting error; the raw format string is logged so the line is not
    // lost.
    if (needed < 0) {
        message = format;
    } else if (static_cast<size_t>(needed) < sizeof stackBuffer) {
        message.assign(stackBuffer, static_cast<size_t>(needed));
    } else {
        // The extra byte is for the terminator. 511 characters still fit the stack buffer; 512
        // come here, get 513 bytes and are trimmed back to 512.
        message.resize(static_cast<size_t>(needed) + 1);
        std::vsnprintf(message.data(), message.size(), format, args);
        message.resize(static_cast<size_t>(needed));
    }
    if (!tag) tag = kDefaultLogTag;

    std::lock_guard<std::mutex> lock(s_mutex);
    if (!s_bQuiet) std::fprintf(stderr, "%c/%s: %s\n", priorityLetter(priority), tag, message.c_str());
    // Runs with the mutex held, so a sink must not log a line that passes the level or call
    // setLogSink: either would lock it again.
    if (s_sink) s_sink(priority, tag, message);
}

void logPrint(LogPriority priority, const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    logPrintV(priority, tag, format, args);
    va_end(args);
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logPrintV(LogPriority::Debug, kDefaultLogTag, format, args);
    va_end(args);
}

void setLogLevel(LogPriority minimum) { s_eLevel = minimum; }
LogPriority logLevel() { return s_eLevel; }

bool parseLogLevel(const std::string& text, LogPriority& out) {
    static const std::pair<const char*, LogPriority> kNames[] = {
        {"verbose", LogPriority::Verbose}, {"debug", LogPriority::Debug}, {"info", LogPriority::Info},
        {"warn", LogPriority::Warn},       {"error", LogPriority::Error},
    };
    for (const auto& [name, level] : kNames) {
        // The match is exact and case-sensitive, and `out` keeps its value when no name fits.
        if (text == name) {
            out = level;
            return true;
        }
    }
    return false;
}

void setLogSink(LogSink sink, bool quiet) {
    std::lock_guard<std::mutex> lock(s_mutex);
    s_sink = std::move(sink);
    // Removing the sink also ends quiet, or lines would go nowhere.
    s_bQuiet = s_sink ? quiet : false;
}

}  // namespace qe
