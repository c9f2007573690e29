// The image reader: the header and chunk checks and, for what passes them,
// the PNG decoder, on the bytes of one file. Whatever comes back is within
// the limits, whole, and of the size the header claimed; a refusal always
// says why.

#include <SDL.h>

#include "FuzzSupport.h"
#include "engine/ImageFile.h"
#include "engine/sdl/NativeSdl.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qfuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qe::ImageSize claimed;
    std::string headerError;
    const bool header = qe::readPngSize(data, size, claimed, headerError);
    QFUZZ_CHECK(header == headerError.empty());
    const bool allowed = header && qe::imageSizeProblem(claimed).empty();

    std::string error;
    SDL_Surface* surface = qe::sdl(qe::loadImage(qe::native(SDL_RWFromConstMem(data, static_cast<int>(size))), error));
    if (!surface) {
        QFUZZ_CHECK(!error.empty());
        if (!header && size > 0) QFUZZ_CHECK(error == headerError);  // no stream is made of nothing
        return 0;
    }
    QFUZZ_CHECK(allowed);
    std::string chunkError;
    QFUZZ_CHECK(qe::pngChunksWhole(data, size, chunkError));
    QFUZZ_CHECK(static_cast<std::uint32_t>(surface->w) == claimed.width);
    QFUZZ_CHECK(static_cast<std::uint32_t>(surface->h) == claimed.height);
    SDL_FreeSurface(surface);
    return 0;
}
