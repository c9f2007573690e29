#pragma once
// The game's text is UTF-8; Windows' wide-character calls take UTF-16.
// Windows only (WideTextWindows.cpp): paths go through the wide calls, so
// a name in any script opens whatever the process's code page.

#include <string>

namespace qe {

// Invalid UTF-8 becomes U+FFFD, as the system does.
std::wstring widen(const std::string& utf8);
std::string narrow(const std::wstring& utf16);

}  // namespace qe
