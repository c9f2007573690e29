#pragma once
// Floating-point std::from_chars / std::to_chars where the standard library
// has them (libstdc++), and a stand-in with the same rules where it does
// not (the browser build's libc++): a number alone, no leading spaces, no
// '+', no hexadecimal; written back in as few digits as read back exactly.

#include <charconv>
#include <system_error>
#include <version>

namespace qe {

struct FloatChars {
    const char* ptr;
    std::errc ec;
};

// The stand-in, built everywhere so it is tested against the real one.
FloatChars portableFromChars(const char* first, const char* last, double& value);
FloatChars portableFromChars(const char* first, const char* last, float& value);
FloatChars portableToChars(char* first, char* last, double value);

template <typename T>
FloatChars fromChars(const char* first, const char* last, T& value) {
#ifdef __cpp_lib_to_chars
    const auto [ptr, ec] = std::from_chars(first, last, value);
    return {ptr, ec};
#else
    return portableFromChars(first, last, value);
#endif
}

inline FloatChars toChars(char* first, char* last, double value) {
#ifdef __cpp_lib_to_chars
    const auto [ptr, ec] = std::to_chars(first, last, value);
    return {ptr, ec};
#else
    return portableToChars(first, last, value);
#endif
}

}  // namespace qe
