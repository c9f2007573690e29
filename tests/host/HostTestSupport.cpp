/*
 * Builds the surroundings the host tests run in. Audio files are written byte by byte as ramps, so
 * a test can tell from a sample's value which frame it is hearing, and their directory becomes the
 * resource search path. The device helpers open and close SDL audio around a test, and the main
 * loop helper runs posted tasks until a condition holds, which is how reports reach the listener.
 */
#include "HostTestSupport.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bridge/QOVAudioEngine.h"
#include "engine/MainThread.h"
#include "engine/Resources.h"
#include "support/TestSupport.h"

namespace ht {
namespace {

// WAV fields are stored low byte first. Shifting the bytes out by hand gives that order whatever
// the processor's own is.
void put16(std::FILE* file, std::uint16_t value) {
    const unsigned char bytes[2] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8)};
    std::fwrite(bytes, 1, 2, file);
}

void put32(std::FILE* file, std::uint32_t value) {
    // The low half goes first, so 0x00010002 is written as 02 00 01 00.
    put16(file, static_cast<std::uint16_t>(value));
    put16(file, static_cast<std::uint16_t>(value >> 16));
}

}  // namespace

void writeRampWav(const std::string& path, int frames) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return;
    // A frame is two channels of two bytes, so 4410 frames take 17640 bytes.
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(frames) * 4;
    std::fwrite("RIFF", 1, 4, file);
    // The RIFF size leaves out the 8 bytes up to and including itself: 36 bytes of header remain,
    // then the samples, giving 17676 for 4410 frames.
    put32(file, 36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, file);
    put32(file, 16);
    put16(file, 1);  // PCM
    put16(file, 2);  // stereo
    put32(file, kRate);
    put32(file, kRate * 4);
    put16(file, 4);
    put16(file, 16);
    std::fwrite("data", 1, 4, file);
    put32(file, dataBytes);
    for (int i = 0; i < frames; ++i) {
        // The value wraps at 16 bits, so frame numbers can be told apart only in files shorter
        // than 65536 frames. Readers of signed samples see negative numbers from frame 32767 on.
        put16(file, static_cast<std::uint16_t>(i + 1));
        put16(file, static_cast<std::uint16_t>(i + 1));
    }
    std::fclose(file);
}

std::string makeAssetDirectory(const std::vector<std::pair<std::string, int>>& files) {
    const std::string directory = qt::makeTempDirectory("host-assets");
    for (const auto& [name, frames] : files) writeRampWav(directory + "/" + name, frames);
    qe::Resources::inst().setSearchPaths({directory});
    return directory;
}

bool openAudioDevice() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);  // no sound card here
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024) != 0) return false;
    Mix_AllocateChannels(16);
    // Reserved channels are passed over when SDL_mixer picks a free one, so a sound cannot land on
    // channels 0 to 3 unless it asks for one by number.
    Mix_ReserveChannels(4);
    // SDL_mixer stamps a pause with SDL_GetTicks() and reads a stamp of 0 as
    // "not paused", so a pause in the first millisecond after the audio starts
    // would not hold. A fast test can get there; the game never does.
    while (SDL_GetTicks() == 0) SDL_Delay(1);
    return true;
}

void closeAudioDevice() {
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool runMainLoopUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        // The queue runs before the condition is tested, so a call does at least one pass even
        // when the condition already holds.
        qe::runMainThreadTasks();
        if (condition()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void PreloadListener::registerWithEngine() {
    QOVAudioEngine::sharedEngine()->registerPreloadCompletionFunc(this, &PreloadListener::callback);
}

void PreloadListener::callback(void* target, const char* name) {
    auto* self = static_cast<PreloadListener*>(target);
    // The two lists grow together, so entry i of one belongs to entry i of the other.
    self->names.push_back(name);
    self->threads.push_back(std::this_thread::get_id());
}

}  // namespace ht
