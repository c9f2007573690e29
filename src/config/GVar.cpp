/*
 * Formats a tuning variable as one tab-separated line of text. Each WriteValue passes its name,
 * value and description to AppendLine, which adds to the caller's string and leaves what is
 * already there.
 */
#include "config/GVar.h"

#include <cstdarg>
#include <cstdio>

namespace qov {

GVar::GVar(const std::string& name, const std::string& description, eTypes type)
    : m_pName(std::make_unique<const std::string>(name)),
      m_pDescription(std::make_unique<const std::string>(description)),
      m_eType(type) {}

// The first pass only measures, and it uses up the list it is given, so it runs on a copy and args
// stays fresh for the second.
void GVar::AppendLine(std::string& text, const char* format, ...) const {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed > 0) {
        const size_t start = text.size();
        // vsnprintf also writes a terminating zero, so one extra byte is reserved and then cut
        // off. HudOpacity's line has 34 characters: the text grows by 35, then shrinks by one.
        text.resize(start + static_cast<size_t>(needed) + 1);
        std::vsnprintf(text.data() + start, static_cast<size_t>(needed) + 1, format, args);
        text.resize(start + static_cast<size_t>(needed));
    }
    va_end(args);
}

bool GInt::ReadValue(const std::string&) { return true; }

bool GInt::WriteValue(std::string& text) const {
    AppendLine(text, "%s\t%d\t%s\n", GetName().c_str(), static_cast<int>(m_iValue), GetDescription().c_str());
    return true;
}

bool GFloat::ReadValue(const std::string&) { return true; }

bool GFloat::WriteValue(std::string& text) const {
    AppendLine(text, "%s\t%f\t%s\n", GetName().c_str(), static_cast<double>(m_fValue), GetDescription().c_str());
    return true;
}

bool GBool::ReadValue(const std::string&) { return true; }

bool GBool::WriteValue(std::string& text) const {
    // The file's "%s\t%b\t%s\n": %b of 0 or 1 is that digit.
    AppendLine(text, "%s\t%d\t%s\n", GetName().c_str(), m_bValue ? 1 : 0, GetDescription().c_str());
    return true;
}

}  // namespace qov
