#pragma once
// Reading the images the game ships (PNG only). A decoder allocates the whole
// picture from the size the file's header claims before it reads a single
// pixel, so a damaged or hostile file of a few bytes could ask for gigabytes:
// the header is read and checked first, and anything past the limits below
// is refused without being decoded. The decoder also takes a chunk's length
// on trust and reads on past the end of the file (the image library
// ignores short reads), inflating whatever its buffer held for as long as the length says:
// every chunk must lie inside the file, up to the end chunk.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/NativeHandles.h"

namespace qe {

// The largest image decoded: neither side longer than kMaxImageSide pixels,
// and no more than kMaxImageBytes once decoded at 4 bytes per pixel (the
// largest shipped picture is about 10 MiB).
inline constexpr std::uint32_t kMaxImageSide = 8192;
inline constexpr std::uint64_t kMaxImageBytes = 64ull << 20;
// The largest file read (the shipped ones are under 1 MiB).
inline constexpr std::uint64_t kMaxImageFileBytes = 64ull << 20;

// A PNG starts with its 8-byte signature and its IHDR chunk (length, type,
// then width and height, big-endian): 24 bytes say the size.
inline constexpr std::size_t kPngHeaderBytes = 24;

struct ImageSize {
    std::uint32_t width = 0;   // pixels
    std::uint32_t height = 0;  // pixels
};

// The size the header claims. False, with the reason in `error`, when the
// bytes are not a PNG signature followed by a well-formed IHDR chunk.
bool readPngSize(const unsigned char* bytes, std::size_t length, ImageSize& out, std::string& error);

// Empty when an image of that size may be decoded, else why not.
std::string imageSizeProblem(ImageSize size);

// True when the whole file after the signature is whole chunks, the last of
// them the end chunk (anything after it is ignored). False, with the reason
// in `error`, otherwise.
bool pngChunksWhole(const unsigned char* bytes, std::size_t length, std::string& error);

// Reads the file into memory, checks its header and chunks, then decodes.
// nullptr, with the reason in `error`, when the image is missing, not a PNG,
// damaged or too large. The stream is closed in every case. Any thread.
NativeImage* loadImage(NativeStream* stream, std::string& error);
NativeImage* loadImageFile(const std::string& path, std::string& error);

}  // namespace qe
