#pragma once
// The manual page (quovana.6), made from the --help text so that the two
// list the same options in the same words.

#include <string>

namespace app {

// roff for man(7). `usage` is laid out as usageText() is: a "Usage:" line,
// then one line per option ("  --name ARG   what it does") whose
// description may go on in lines indented further.
std::string manPage(const std::string& usage, const std::string& version);

// Text made safe for roff: backslashes and hyphens escaped, and a line
// that would start with a control character guarded.
std::string roffEscape(const std::string& text);

}  // namespace app
