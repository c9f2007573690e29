#include "app/AlsaMessages.h"

namespace app {

void routeAlsaMessagesToLog() {}  // no ALSA on Windows

}  // namespace app
