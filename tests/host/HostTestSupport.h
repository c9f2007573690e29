#pragma once
// Fixtures of the desktop host tests: audio files written by hand, an audio
// device on SDL's dummy driver, and a main loop that runs posted tasks.

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace ht {

inline constexpr int kRate = 44100;

// A 16-bit stereo PCM WAV at 44.1 kHz whose frame i holds (i + 1) on both
// channels, so a stream of frames shows where each loop starts. SDL_mixer
// reads it whatever its name ("T1_Layer0.ogg").
void writeRampWav(const std::string& path, int frames);

// A fresh directory with the given ramp files (name, frames), made the only
// resource search path.
std::string makeAssetDirectory(const std::vector<std::pair<std::string, int>>& files);

// Opens SDL audio and the mixer on the dummy driver the way the engine does
// (44.1 kHz, 16-bit stereo, the first four channels kept back for the host).
bool openAudioDevice();
void closeAudioDevice();

// Runs the main-thread queue, as the director does each frame, until the
// condition holds; false after a generous time limit.
bool runMainLoopUntil(const std::function<bool()>& condition);

// Reports of finished preloads, as the game scene registers for them.
struct PreloadListener {
    std::vector<std::string> names;
    std::vector<std::thread::id> threads;
    void registerWithEngine();
    static void callback(void* target, const char* name);
};

}  // namespace ht
