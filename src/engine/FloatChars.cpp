#include "engine/FloatChars.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include <fast_float/fast_float.h>

namespace qe {

namespace {

bool startsWithInfinity(const char* p, const char* last) { return p != last && (*p == 'i' || *p == 'I'); }

// Whether the digits before the exponent hold anything but zeros.
bool anyDigitButZero(const char* p, const char* last) {
    for (; p != last && *p != 'e' && *p != 'E'; ++p)
        if (*p >= '1' && *p <= '9') return true;
    return false;
}

template <typename T>
FloatChars parse(const char* first, const char* last, T& value) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    // from_chars takes no spaces and no '+'; of "0x1p3" it reads the "0".
    if (p == last || *p == '+' || std::isspace(static_cast<unsigned char>(*p)))
        return {first, std::errc::invalid_argument};
    if (last - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) last = p + 1;
    T read = 0;
    const auto result = fast_float::from_chars(first, last, read);
    if (result.ec != std::errc()) return {first, std::errc::invalid_argument};
    // fast_float gives infinity or zero for a number beyond the type's
    // range; from_chars calls that out of range and leaves the value.
    if ((std::isinf(read) && !startsWithInfinity(p, result.ptr)) || (read == 0 && anyDigitButZero(p, result.ptr)))
        return {result.ptr, std::errc::result_out_of_range};
    value = read;
    return {result.ptr, std::errc()};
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
            double back = 0.0;
            if (parse(buffer, buffer + length, back).ec == std::errc() && back == value) break;
        }
    }
    if (length <= 0 || length > last - first) return {last, std::errc::value_too_large};
    std::memcpy(first, buffer, static_cast<size_t>(length));
    return {first + length, std::errc()};
}

}  // namespace qe
