#pragma once
// What the fuzz targets share: a quiet log, a scratch directory of the
// process's own, and a check that stops the run with a message (libFuzzer
// then keeps the input that broke it).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qfuzz {

// Log lines are still formatted (that code runs on the input too), but go
// nowhere.
void quietLog();

// Made on first use under $QUOVANA_FUZZ_TMP, else /dev/shm, else the
// temporary directory; removed when the process exits normally.
const std::string& scratchDirectory();
// A directory inside the scratch directory, created if needed.
std::string scratchSubdirectory(const std::string& name);

void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size);

// Well-formed UTF-8 by the Unicode table of valid byte sequences; written
// apart from the engine's decoder so the two can be compared.
bool isValidUtf8(std::string_view text);

[[noreturn]] void fail(const char* file, int line, const char* what);

}  // namespace qfuzz

#define QFUZZ_CHECK(condition)                                           \
    do {                                                                 \
        if (!(condition)) ::qfuzz::fail(__FILE__, __LINE__, #condition); \
    } while (0)
