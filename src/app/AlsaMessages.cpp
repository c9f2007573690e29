#include "app/AlsaMessages.h"

#include <SDL.h>
#ifndef __EMSCRIPTEN__
#include <alsa/asoundlib.h>
#endif

#include <cstdarg>
#include <cstdio>

#include "engine/Log.h"

namespace app {

#ifdef __EMSCRIPTEN__
void routeAlsaMessagesToLog() {}  // no ALSA in a browser
#else
namespace {

constexpr const char* kAlsaLogTag = "ALSA";

extern "C" void onAlsaMessage(const char* file, int line, const char* function, int err, const char* format, ...) {
    char message[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    if (err != 0)
        qe::logPrint(qe::LogPriority::Debug, kAlsaLogTag, "%s:%d (%s): %s (error %d)", file, line, function, message,
                     err);
    else
        qe::logPrint(qe::LogPriority::Debug, kAlsaLogTag, "%s:%d (%s): %s", file, line, function, message);
}

}  // namespace

void routeAlsaMessagesToLog() {
    // Loaded at run time, as SDL loads it for its sound output: the handler
    // is set in the very copy SDL uses, and a system without ALSA needs
    // nothing of it. The library stays loaded for the handler's sake.
    static void* s_pLibrary = SDL_LoadObject("libasound.so.2");
    if (!s_pLibrary) return;
    using SetHandler = int (*)(snd_lib_error_handler_t);
    if (auto set = reinterpret_cast<SetHandler>(SDL_LoadFunction(s_pLibrary, "snd_lib_error_set_handler")))
        set(&onAlsaMessage);
}

#endif

}  // namespace app
