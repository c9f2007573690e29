// Found by the image fuzzer: a 707-byte PNG whose pixel chunk claims about a
// gigabyte. The decoder read on past the end of the file (SDL_image ignores
// short reads) and inflated stale bytes for some 20 seconds before it gave
// up. Every chunk must now lie inside the file, up to the end chunk.

#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/ImageFile.h"
#include "engine/sdl/NativeSdl.h"
#include "support/HeadlessStage.h"
#include "support/TestSupport.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The offset of the first chunk of the given type.
std::size_t chunkAt(const Bytes& png, const char* type) {
    std::size_t pos = 8;
    while (pos + 8 <= png.size() &&
           std::string(png.begin() + static_cast<long>(pos) + 4, png.begin() + static_cast<long>(pos) + 8) != type) {
        const std::size_t length = std::size_t{png[pos]} << 24 | std::size_t{png[pos + 1]} << 16 |
                                   std::size_t{png[pos + 2]} << 8 | png[pos + 3];
        pos += 12 + length;
    }
    return pos;
}

}  // namespace

TEST(PngChunks, AChunkThatRunsPastTheEndOfTheFileIsRefusedBeforeDecoding) {
    const std::string dir = qt::makeTempDirectory("png-chunks");
    ASSERT_TRUE(qt::writeSolidPng(dir + "/whole.png", 32, 32, {255, 128, 0, 255}));
    const Bytes whole = readBytes(dir + "/whole.png");
    const std::size_t idat = chunkAt(whole, "IDAT");
    const std::size_t iend = chunkAt(whole, "IEND");
    ASSERT_LT(idat, iend);
    ASSERT_EQ(iend + 12, whole.size());

    Bytes hugeIdat = whole;
    // The length the fuzzer found: 1,040,188,042 bytes.
    hugeIdat[idat] = 0x3E;
    hugeIdat[idat + 1] = 0x00;
    hugeIdat[idat + 2] = 0x02;
    hugeIdat[idat + 3] = 0x8A;
    Bytes trailing = whole;
    trailing.insert(trailing.end(), {'j', 'u', 'n', 'k'});
    struct Case {
        const char* label;
        Bytes bytes;
        const char* error;  // empty: whole
    };
    const Case cases[] = {
        {"whole", whole, ""},
        {"bytes after the end chunk", trailing, ""},
        {"a pixel chunk claiming 1,040,188,042 bytes", hugeIdat,
         "truncated PNG (chunk IDAT runs past the end of the file)"},
        {"cut inside the pixel chunk", Bytes(whole.begin(), whole.begin() + static_cast<long>(idat) + 20),
         "truncated PNG (chunk IDAT runs past the end of the file)"},
        {"cut before the end chunk", Bytes(whole.begin(), whole.begin() + static_cast<long>(iend)),
         "truncated PNG (no end chunk)"},
        {"cut inside the end chunk", Bytes(whole.begin(), whole.end() - 2), "truncated PNG (no end chunk)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string error;
        EXPECT_EQ(qe::pngChunksWhole(c.bytes.data(), c.bytes.size(), error), *c.error == '\0');
        EXPECT_EQ(error, c.error);

        const std::string path = dir + "/case.png";
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        std::string loadError;
        SDL_Surface* surface = qe::sdl(qe::loadImageFile(path, loadError));
        EXPECT_EQ(surface != nullptr, *c.error == '\0');
        EXPECT_EQ(loadError, c.error);
        if (surface) {
            EXPECT_EQ(surface->w, 32);
            SDL_FreeSurface(surface);
        }
    }
}
