#pragma once

#include <SDL_mixer.h>

namespace qhost {

// Whether the engine has an audio device open; without one the host keeps
// its state and stays silent.
inline bool mixerDeviceOpen() {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    return Mix_QuerySpec(&frequency, &format, &channels) != 0;
}

}  // namespace qhost
