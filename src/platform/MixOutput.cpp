#include "platform/MixOutput.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "engine/Log.h"
#include "engine/Maths.h"

namespace qe {

namespace {

// SDL_mixer does not say which device it opened; it is the one output device that is not
// stopped (nothing else in the game opens audio).
SDL_AudioDeviceID openDevice() {
    for (SDL_AudioDeviceID id = 1; id < 64; ++id)
        if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) return id;
    return 0;
}

}  // namespace

MixOutput& MixOutput::inst() {
    static MixOutput s_output;
    return s_output;
}

void MixOutput::attach() {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&rate, &format, &channels)) return;
    if (format != AUDIO_F32SYS && format != AUDIO_S16SYS) {
        logPrint(LogPriority::Warn, kDefaultLogTag, "Mixer format %#x: the mix is not limited", format);
        return;
    }
    m_bFloat = format == AUDIO_F32SYS;
    m_iChannels = channels;
    m_iRate = rate;
    m_pLimiter = std::make_unique<PeakLimiter>(rate, channels);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ullMixed = 0;
    }
    m_dGameFrames = 0.0;
    const char* driver = SDL_GetCurrentAudioDriver();
    m_uDevice = openDevice();
    m_bPaced = driver && std::strcmp(driver, "disk") == 0 && m_uDevice != 0;
    Mix_SetPostMix(&MixOutput::postMix, this);
    logPrint(LogPriority::Info, kDefaultLogTag, "Mix: %d Hz, %d channels, %s, limited at %.1f dBFS%s", rate, channels,
             m_bFloat ? "float" : "16-bit", PeakLimiter::kCeilingDb, m_bPaced ? ", recorded at the game's pace" : "");
    if (m_bPaced) {
        SDL_LockAudioDevice(m_uDevice);
        m_bLocked = true;
    }
}

void MixOutput::detach() {
    if (m_bLocked) SDL_UnlockAudioDevice(m_uDevice);  // closing joins the mixer's thread
    m_bLocked = false;
    if (!m_pLimiter) return;
    Mix_SetPostMix(nullptr, nullptr);  // waits for a buffer in progress: the figures are ours now
    if (m_bPaced)
        logPrint(LogPriority::Info, kDefaultLogTag, "Mix: %llu frames recorded for %.0f frames of play", mixedFrames(),
                 m_dGameFrames);
    logPrint(LogPriority::Info, kDefaultLogTag, "Mix: the limiter took off at most %.1f dB",
             std::fabs(20.0f * qe::maths::log10(std::max(lowestGain(), 1e-6f))));
    m_bPaced = false;
    m_pLimiter.reset();
}

void MixOutput::advance(float seconds) {
    if (!m_bPaced || !(seconds > 0.0f)) return;
    m_dGameFrames += static_cast<double>(seconds) * m_iRate;
    SDL_UnlockAudioDevice(m_uDevice);
    m_bLocked = false;
    bool caughtUp;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        caughtUp = m_cvMixed.wait_for(lock, std::chrono::seconds(5),
                                      [this] { return static_cast<double>(m_ullMixed) >= m_dGameFrames; });
    }
    if (!caughtUp) {
        // A mixer that stopped must not stop the game: go on unpaced.
        logPrint(LogPriority::Warn, kDefaultLogTag, "Mix: the recording stopped keeping up; no longer paced");
        m_bPaced = false;
        return;
    }
    SDL_LockAudioDevice(m_uDevice);
    m_bLocked = true;
}

unsigned long long MixOutput::mixedFrames() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_ullMixed;
}

float MixOutput::lowestGain() const { return m_pLimiter ? m_pLimiter->lowestGain() : 1.0f; }

void MixOutput::processBuffer(uint8_t* stream, int bytes) {
    if (!m_pLimiter || bytes <= 0) return;
    const int sampleBytes = m_bFloat ? 4 : 2;
    const int frames = bytes / (sampleBytes * m_iChannels);
    if (m_bFloat)
        m_pLimiter->process(reinterpret_cast<float*>(stream), frames);
    else
        m_pLimiter->process(reinterpret_cast<int16_t*>(stream), frames);
    if (m_bPaced) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_ullMixed += static_cast<unsigned long long>(frames);
        }
        m_cvMixed.notify_all();
    }
}

void MixOutput::postMix(void* self, uint8_t* stream, int bytes) {
    static_cast<MixOutput*>(self)->processBuffer(stream, bytes);
}

}  // namespace qe
