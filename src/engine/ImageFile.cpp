/*
 * Loads a PNG into a decoded image through a run of checks, each passed before the next starts:
 * file size, signature and header, claimed dimensions, chunk layout, and only then the decoder.
 * loadImageFile opens a path and hands the stream to loadImage, which reads it whole and closes it
 * before looking at the bytes. The checking functions keep no state and take plain bytes or a
 * size, so they work without a stream. A refusal leaves its reason in the caller's error string.
 */
#include "engine/ImageFile.h"

#include <SDL_image.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "engine/sdl/NativeSdl.h"

namespace qe {

namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint32_t kIhdrLength = 13;

// Each byte is widened before its shift, since a byte of 0x80 or more shifted by 24 would not fit
// a signed int. Bytes 00 00 01 E0 give 480.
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
    // The length test comes first because the reads after it reach up to byte 23. The chunk's
    // length sits at 8, its type at 12, width at 16 and height at 20.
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
    // Written only on success; a refused header leaves the caller's value as it was.
    out = size;
    return true;
}

std::string imageSizeProblem(ImageSize size) {
    // Worked out in 64 bits, as the product can pass 32. Both limits matter: 8192 x 2048 comes to
    // exactly 64 MiB and passes, while 8192 x 8192 keeps to the side limit but needs 256 MiB.
    const std::uint64_t bytes = std::uint64_t{size.width} * size.height * 4;
    if (size.width <= kMaxImageSide && size.height <= kMaxImageSide && bytes <= kMaxImageBytes) return {};
    char text[160];
    std::snprintf(text, sizeof text, "it claims %u x %u pixels, over the limit of %u x %u and %llu MiB", size.width,
                  size.height, kMaxImageSide, kMaxImageSide, static_cast<unsigned long long>(kMaxImageBytes >> 20));
    return text;
}

bool pngChunksWhole(const unsigned char* bytes, std::size_t length, std::string& error) {
    std::size_t pos = sizeof kPngSignature;
    while (pos < length) {
        // Twelve bytes is the smallest chunk: length, type and checksum at four bytes each, with
        // no data.
        if (length - pos < 12) break;
        const std::uint32_t dataLength = bigEndian32(bytes + pos);
        char type[5] = {};
        std::memcpy(type, bytes + pos + 4, 4);
        // The type goes into the error message, so bytes that are not letters become '?'; the
        // closing zero stays.
        for (char& c : type)
            if (c && !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) c = '?';
        // Compared by subtraction, which cannot wrap because at least 12 bytes remain here. The
        // same bound keeps the step below within the file.
        if (dataLength > 0x7FFFFFFFu || dataLength > length - pos - 12) {
            error = std::string("truncated PNG (chunk ") + type + " runs past the end of the file)";
            return false;
        }
        if (std::memcmp(type, "IEND", 4) == 0) return true;
        // An IHDR at 8 with 13 data bytes moves on by 25, to 33.
        pos += 12 + dataLength;
    }
    error = "truncated PNG (no end chunk)";
    return false;
}

NativeImage* loadImage(NativeStream* file, std::string& error) {
    SDL_RWops* stream = sdl(file);
    if (!stream) {
        error = SDL_GetError();
        return nullptr;
    }
    // Whole in memory, so the decoder can read nothing that is not there.
    const Sint64 fileBytes = SDL_RWsize(stream);
    std::vector<unsigned char> bytes;
    if (fileBytes < 0) {
        error = SDL_GetError();
    } else if (static_cast<std::uint64_t>(fileBytes) > kMaxImageFileBytes) {
        char text[96];
        std::snprintf(text, sizeof text, "the file is %lld bytes, over the limit of %llu MiB",
                      static_cast<long long>(fileBytes), static_cast<unsigned long long>(kMaxImageFileBytes >> 20));
        error = text;
    } else {
        try {
            bytes.resize(static_cast<std::size_t>(fileBytes));
        } catch (const std::bad_alloc&) {
            error = "out of memory";
        }
        // The error text doubles as the failure flag from here on, so callers pass it in empty. An
        // empty file skips the read and is refused by the signature check.
        if (error.empty() && !bytes.empty() && SDL_RWread(stream, bytes.data(), bytes.size(), 1) != 1) {
            error = SDL_GetError();
            // With no bytes left, the signature check refuses the image even if SDL gave no error
            // text.
            bytes.clear();
        }
    }
    SDL_RWclose(stream);
    if (!error.empty()) return nullptr;

    ImageSize size;
    if (!readPngSize(bytes.data(), bytes.size(), size, error)) return nullptr;
    error = imageSizeProblem(size);
    if (!error.empty() || !pngChunksWhole(bytes.data(), bytes.size(), error)) return nullptr;
    // Only the PNG decoder: a file that is something else was refused
    // above, not handed to whichever decoder recognises it.
    SDL_RWops* memory = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* surface = memory ? IMG_LoadPNG_RW(memory) : nullptr;
    if (!surface) error = IMG_GetError();
    // The decoder leaves the stream open, so it is closed here, after the error text has been
    // fetched.
    if (memory) SDL_RWclose(memory);
    return native(surface);
}

NativeImage* loadImageFile(const std::string& path, std::string& error) {
    return loadImage(native(SDL_RWFromFile(path.c_str(), "rb")), error);
}

}  // namespace qe
