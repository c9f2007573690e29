#pragma once
// Diagnostic log in the manner of the platform log: a tag, a priority and a
// line, written to standard error. Tests may install a sink to read lines.

#include <cstdarg>
#include <functional>
#include <string>

namespace qe {

enum class LogPriority { Verbose = 2, Debug = 3, Info = 4, Warn = 5, Error = 6 };

// The tag used when a caller names none.
inline constexpr const char* kDefaultLogTag = "Quovana";

void logPrint(LogPriority priority, const char* tag, const char* format, ...) __attribute__((format(printf, 3, 4)));
void logPrintV(LogPriority priority, const char* tag, const char* format, va_list args);

// Shorthand for the game's own lines: debug priority, default tag.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Lines below this priority are dropped (default Info: warnings and what a
// player should know; Debug adds every diagnostic line; Verbose shows all).
void setLogLevel(LogPriority minimum);
LogPriority logLevel();
// Parses "verbose", "debug", "info", "warn", "error"; false if unknown.
bool parseLogLevel(const std::string& text, LogPriority& out);

// A sink sees every line that passes the level, after it is formatted;
// pass nullptr to remove it. Standard error still gets the line unless
// quiet is set (tests keep their output clean that way).
using LogSink = std::function<void(LogPriority, const std::string& tag, const std::string& message)>;
void setLogSink(LogSink sink, bool quiet = false);

}  // namespace qe
