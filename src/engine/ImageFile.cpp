#include "engine/ImageFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstring>

namespace qe {

namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint32_t kIhdrLength = 13;

std::uint32_t bigEndian32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]);
}

}  // namespace

bool readPngSize(const unsigned char* bytes, std::size_t length, ImageSize& out, std::string& error) {
    if (length < sizeof kPngSignature || std::memcmp(bytes, kPngSignature, sizeof kPngSignature) != 0) {
        error = "not a PNG image";
        return false;
    }
    if (length < kPngHeaderBytes || bigEndian32(bytes + 8) != kIhdrLength || std::memcmp(bytes + 12, "IHDR", 4) != 0) {
        error = "damaged PNG header (no image header chunk first)";
        return false;
    }
    const ImageSize size{bigEndian32(bytes + 16), bigEndian32(bytes + 20)};
    // The format allows 1 .. 2^31 - 1 each way.
    if (size.width == 0 || size.height == 0 || size.width > 0x7FFFFFFFu || size.height > 0x7FFFFFFFu) {
        char text[96];
        std::snprintf(text, sizeof text, "damaged PNG header (%u x %u pixels)", size.width, size.height);
        error = text;
        return false;
    }
    out = size;
    return true;
}

std::string imageSizeProblem(ImageSize size) {
    const std::uint64_t bytes = std::uint64_t{size.width} * size.height * 4;
    if (size.width <= kMaxImageSide && size.height <= kMaxImageSide && bytes <= kMaxImageBytes) return {};
    char text[160];
    std::snprintf(text, sizeof text, "it claims %u x %u pixels, over the limit of %u x %u and %llu MiB", size.width,
                  size.height, kMaxImageSide, kMaxImageSide, static_cast<unsigned long long>(kMaxImageBytes >> 20));
    return text;
}

SDL_Surface* loadImage(SDL_RWops* stream, std::string& error) {
    if (!stream) {
        error = SDL_GetError();
        return nullptr;
    }
    unsigned char header[kPngHeaderBytes];
    const std::size_t got = SDL_RWread(stream, header, 1, sizeof header);
    ImageSize size;
    SDL_Surface* surface = nullptr;
    if (readPngSize(header, got, size, error)) {
        error = imageSizeProblem(size);
        if (error.empty()) {
            // Only the PNG decoder: a file that is something else is refused
            // above, not handed to whichever decoder recognises it.
            if (SDL_RWseek(stream, 0, RW_SEEK_SET) == 0) surface = IMG_LoadPNG_RW(stream);
            if (!surface) error = IMG_GetError();
        }
    }
    SDL_RWclose(stream);
    return surface;
}

SDL_Surface* loadImageFile(const std::string& path, std::string& error) {
    return loadImage(SDL_RWFromFile(path.c_str(), "rb"), error);
}

}  // namespace qe
