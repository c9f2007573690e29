#include "engine/FloatChars.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace qe {

namespace {

// strtod reads the C locale's decimal point; the game never changes the
// locale, so that is '.'.
template <typename T>
FloatChars parse(const char* first, const char* last, T& value) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    // from_chars takes no spaces and no '+'; of "0x1p3" it reads the "0".
    if (p == last || *p == '+' || std::isspace(static_cast<unsigned char>(*p)))
        return {first, std::errc::invalid_argument};
    if (last - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) last = p + 1;
    const std::string text(first, last);  // strtod needs the end marked
    char* end = nullptr;
    errno = 0;
    const double read = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* ptr = first + (end - text.c_str());
    if (errno == ERANGE) return {ptr, std::errc::result_out_of_range};
    if constexpr (sizeof(T) < sizeof(double)) {
        if (std::isfinite(read) && std::fabs(read) > static_cast<double>(std::numeric_limits<T>::max()))
            return {ptr, std::errc::result_out_of_range};
    }
    value = static_cast<T>(read);
    return {ptr, std::errc()};
}

}  // namespace

FloatChars portableFromChars(const char* first, const char* last, double& value) { return parse(first, last, value); }
FloatChars portableFromChars(const char* first, const char* last, float& value) { return parse(first, last, value); }

FloatChars portableToChars(char* first, char* last, double value) {
    char buffer[64];
    int length = 0;
    if (std::isnan(value)) {
        length = std::snprintf(buffer, sizeof buffer, "%s", std::signbit(value) ? "-nan" : "nan");
    } else if (std::isinf(value)) {
        length = std::snprintf(buffer, sizeof buffer, "%s", value < 0 ? "-inf" : "inf");
    } else {
        // The fewest significant digits that read back as the same number.
        for (int digits = 1; digits <= 17; ++digits) {
            length = std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
            if (std::strtod(buffer, nullptr) == value) break;
        }
    }
    if (length <= 0 || length > last - first) return {last, std::errc::value_too_large};
    std::memcpy(first, buffer, static_cast<size_t>(length));
    return {first + length, std::errc()};
}

}  // namespace qe
