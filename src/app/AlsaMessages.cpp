#include "app/AlsaMessages.h"

#include <alsa/asoundlib.h>

#include <cstdarg>
#include <cstdio>

#include "engine/Log.h"

namespace app {

namespace {

constexpr const char* kAlsaLogTag = "ALSA";

extern "C" void onAlsaMessage(const char* file, int line, const char* function, int err, const char* format, ...) {
    char message[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    if (err != 0)
        qe::logPrint(qe::LogPriority::Debug, kAlsaLogTag, "%s:%d (%s): %s: %s", file, line, function, message,
                     snd_strerror(err));
    else
        qe::logPrint(qe::LogPriority::Debug, kAlsaLogTag, "%s:%d (%s): %s", file, line, function, message);
}

}  // namespace

void routeAlsaMessagesToLog() { snd_lib_error_set_handler(&onAlsaMessage); }

}  // namespace app
