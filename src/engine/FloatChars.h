#pragma once
// Reading numbers from text as std::from_chars does (a number alone, no
// leading spaces, no '+', no hexadecimal), through one implementation in
// every build: fast_float, the algorithm libstdc++ itself uses, compiled
// into each target the same. Stored tuning values and property lists feed
// the game; another library's reader (the browser's libc++ has none, a
// Windows runtime's strtod rounds otherwise) could give another bit.
// Writing: in as few digits as read back exactly (std::to_chars where the
// standard library has it; any such text reads back to the same number).

#include <charconv>
#include <system_error>
#include <version>

namespace qe {

struct FloatChars {
    const char* ptr;
    std::errc ec;
};

FloatChars portableFromChars(const char* first, const char* last, double& value);
FloatChars portableFromChars(const char* first, const char* last, float& value);
// The writer where the standard library has none.
FloatChars portableToChars(char* first, char* last, double value);

template <typename T>
FloatChars fromChars(const char* first, const char* last, T& value) {
    return portableFromChars(first, last, value);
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
