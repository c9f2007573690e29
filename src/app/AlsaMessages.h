#pragma once
// ALSA writes its complaints (no sound card, no such device) straight to
// standard error. Taken into the game's log instead, at debug priority:
// the game goes on silently without sound, and says so in its own words.

namespace app {

void routeAlsaMessagesToLog();

}  // namespace app
