/*
 * Turns an interval read once from the environment into a deadline that a per-frame call checks,
 * and logs one line of process, heap and texture figures each time it passes. The line is built
 * apart from the timing, so it can be had with the log turned off.
 */
#include "platform/MemoryLog.h"

#include <SDL.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "engine/Log.h"
#include "engine/TextureMemory.h"
#include "platform/ProcessMemory.h"

namespace qe {

namespace {

double megabytes(long long bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

void append(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void append(std::string& out, const char* format, ...) {
    // One piece holds at most 127 characters and is cut beyond that; the whole line may grow
    // longer.
    char text[128];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    out += text;
}

}  // namespace

MemoryLog::MemoryLog() {
    const char* value = std::getenv(kVariable);
    if (!value || !*value) return;
    char* end = nullptr;
    const long seconds = std::strtol(value, &end, 10);
    // "30s" stops at the "s" and is refused, and a number too large for long comes back as its
    // limit, which the range refuses.
    if (*end != '\0' || seconds < 1 || seconds > 86400) {
        logPrint(LogPriority::Warn, kDefaultLogTag, "%s=%s is not a number of seconds (1-86400); no memory line",
                 kVariable, value);
        return;
    }
    m_uIntervalMs = static_cast<unsigned long long>(seconds) * 1000;
    m_uNextMs = SDL_GetTicks64() + m_uIntervalMs;
}

void MemoryLog::frame() {
    if (!enabled()) return;
    const Uint64 now = SDL_GetTicks64();
    if (now < m_uNextMs) return;
    // Counted from now, not from the missed deadline, so a long stall gives one line and no burst.
    m_uNextMs = now + m_uIntervalMs;
    logPrint(LogPriority::Info, kDefaultLogTag, "%s", line().c_str());
}

std::string MemoryLog::line() {
    std::string out = "Memory: ";
    append(out, "resident %.1f MB", static_cast<double>(residentKilobytes()) / 1024.0);
    const HeapFigures heap = heapFigures();
    if (heap.known)
        append(out, "; heap in use %.1f MB; heap held %.1f MB", megabytes(heap.inUseBytes), megabytes(heap.heldBytes));
    const TextureTally all = liveTextures();
    append(out, "; textures %.1f MB (%d)", megabytes(all.bytes), all.textures);
    for (int k = 0; k < kTextureKinds; ++k) {
        const auto kind = static_cast<TextureKind>(k);
        const TextureTally one = liveTextures(kind);
        append(out, "; %s %.1f MB (%d)", textureKindName(kind), megabytes(one.bytes), one.textures);
    }
    return out;
}

}  // namespace qe
