/*
 * Gives the fuzz targets their file handling, log silencing and failure path. The scratch
 * directory is made once, on first request, and subdirectories hang off it. Trouble making that
 * directory or writing an input aborts the process, so a run never goes on with a stale or partial
 * file.
 */
#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/Log.h"

namespace qfuzz {

namespace fs = std::filesystem;

void quietLog() {
    qe::setLogLevel(qe::LogPriority::Verbose);
    qe::setLogSink([](qe::LogPriority, const std::string&, const std::string&) {}, true);
}

namespace {

// An empty environment variable counts as unset. Errors from create_directories are not examined
// here, because mkdtemp then fails and aborts.
std::string makeScratchDirectory() {
    std::string base;
    if (const char* env = std::getenv("QUOVANA_FUZZ_TMP"); env && *env)
        base = env;
    else if (::access("/dev/shm", W_OK) == 0)
        base = "/dev/shm";  // most targets write a file per input: keep it off the disk
    else
        base = fs::temp_directory_path().string();
    std::error_code ec;
    fs::create_directories(base, ec);
    std::string pattern = base + "/quovana-fuzz-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern holds the real name afterwards.
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    return pattern;
}

}  // namespace

const std::string& scratchDirectory() {
    // Never destroyed: the exit handler that removes it runs after static
    // destructors would have.
    static const std::string* directory = [] {
        auto* made = new std::string(makeScratchDirectory());
        // atexit takes a plain function, so the lambda captures nothing and reads the static
        // pointer, set long before exit. abort() skips such handlers: after a failed check the
        // directory stays.
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(*directory, ec);
        });
        return made;
    }();
    return *directory;
}

std::string scratchSubdirectory(const std::string& name) {
    const std::string directory = scratchDirectory() + "/" + name;
    std::error_code ec;
    fs::create_directories(directory, ec);
    return directory;
}

void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // Closing is checked too, since buffered bytes may fail only then. Size 0 skips fwrite and
    // leaves an empty file.
    if (!file || (size > 0 && std::fwrite(data, 1, size, file) != size) || std::fclose(file) != 0) {
        std::perror(path.c_str());
        std::abort();
    }
}

bool isValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        int length = 0;
        // These bounds apply to the second byte only; later ones take 80 to BF. E0 80 80 fails
        // because 80 is below A0 (overlong), ED A0 80 because A0 is above 9F (a surrogate).
        unsigned char lo = 0x80, hi = 0xBF;
        if (b0 <= 0x7F)
            length = 1;
        else if (b0 >= 0xC2 && b0 <= 0xDF)
            length = 2;
        else if (b0 == 0xE0)
            length = 3, lo = 0xA0;
        else if ((b0 >= 0xE1 && b0 <= 0xEC) || b0 == 0xEE || b0 == 0xEF)
            length = 3;
        else if (b0 == 0xED)
            length = 3, hi = 0x9F;
        else if (b0 == 0xF0)
            length = 4, lo = 0x90;
        else if (b0 >= 0xF1 && b0 <= 0xF3)
            length = 4;
        else if (b0 == 0xF4)
            length = 4, hi = 0x8F;
        else
            return false;
        if (i + static_cast<size_t>(length) > text.size()) return false;
        for (int k = 1; k < length; ++k) {
            const auto b = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) return false;
        }
        i += static_cast<size_t>(length);
    }
    return true;
}

void fail(const char* file, int line, const char* what) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
    std::fflush(stderr);
    std::abort();
}

}  // namespace qfuzz
