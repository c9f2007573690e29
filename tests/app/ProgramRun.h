#pragma once
// Runs the real program (the quovana executable of this build) as a child
// process, with changes to its environment, and keeps what it printed.

#include <string>
#include <utility>
#include <vector>

namespace dt {

struct ProgramResult {
    int exitCode = -1;  // -1: did not end normally
    std::string out;    // standard output
    std::string err;    // standard error
    // The lines of standard error that contain `text`.
    std::vector<std::string> errLines(const std::string& text) const;
};

// Environment changes: a value sets the variable, an empty value removes it.
using EnvChanges = std::vector<std::pair<std::string, std::string>>;

// `stdoutTo` names a file standard output goes to instead (out is then empty).
ProgramResult runProgram(const std::vector<std::string>& args, const EnvChanges& env = {},
                         const std::string& stdoutTo = "");

}  // namespace dt
