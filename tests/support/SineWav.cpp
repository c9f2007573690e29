/*
 * Builds a complete WAV file in memory, a 44-byte header followed by the samples, and writes it in
 * one go. The helpers u32 and u16 append numbers low byte first, as the format requires, whatever
 * the machine's byte order.
 */
#include "support/SineWav.h"

#include <cmath>
#include <cstdint>
#include <fstream>

namespace qt {

void writeSineWav(const std::string& path, unsigned rate, unsigned milliseconds, double hz, int amplitude) {
    // 22050 Hz for 100 ms gives 2205 samples. The product must stay below 2^32, about 97 seconds
    // at 44100 Hz.
    const std::uint32_t samples = rate * milliseconds / 1000;
    std::string bytes;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](std::uint16_t v) {
        bytes.push_back(static_cast<char>(v & 0xFF));
        bytes.push_back(static_cast<char>(v >> 8));
    };
    bytes += "RIFF";
    // Counts what follows this field: 36 more header bytes and two per sample, so 4446 for 2205
    // samples.
    u32(36 + samples * 2);
    bytes += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    bytes += "data";
    u32(samples * 2);
    // The amplitude must not exceed 32767, or the peaks do not fit into 16 bits.
    for (std::uint32_t i = 0; i < samples; ++i)
        u16(static_cast<std::uint16_t>(
            static_cast<std::int16_t>(amplitude * std::sin(i * 2 * 3.14159265 * hz / rate))));
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace qt
