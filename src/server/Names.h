#pragma once
// Display names: 1-16 code points after trimming spaces at both ends;
// letters of any script, digits, single spaces and a little punctuation.

#include <optional>
#include <string>

namespace qsrv {

// The name as it is kept (trimmed), or nothing when it is not allowed.
std::optional<std::string> acceptName(const std::string& name);

}  // namespace qsrv
