#pragma once

#include <string>

namespace qt {

// A mono 16-bit PCM sine, the simplest file SDL_mixer decodes.
void writeSineWav(const std::string& path, unsigned rate, unsigned milliseconds, double hz, int amplitude);

}  // namespace qt
