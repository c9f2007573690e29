#pragma once
// One line to standard error (the journal under systemd). Never given a
// token: callers log ids and reasons only.

#include <string>

namespace qsrv {

void logLine(const std::string& line);

}  // namespace qsrv
