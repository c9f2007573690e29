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
    // Ids that are not open report as stopped, so they are passed over; 0 is not a valid device
    // id.
    for (SDL_AudioDeviceID id = 1; id < 64; ++id)
        if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) return id;
    return 0;
}

}  // namespace

MixOutput& MixOutput::inst() {
    static MixOutput s_output;
    return s_output;
}

void MixOutput::beforeOpen() {
    const char* driver = SDL_GetCurrentAudioDriver();
    if (!driver || std::strcmp(driver, "disk") != 0) return;
    m_pRecording = std::make_unique<DiskRecording>();
    if (!m_pRecording->prepare()) {
        m_pRecording.reset();
        return;
    }
    // Counted from the first buffer on: the device starts mixing as it opens, before attach().
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ullMixedBytes = 0;
    }
    Mix_SetPostMix(&MixOutput::postMix, this);
    m_bHooked = true;
}

void MixOutput::openFailed() {
    if (m_bHooked) Mix_SetPostMix(nullptr, nullptr);
    m_bHooked = false;
    if (m_pRecording) m_pRecording->opened(false, 0);
    m_pRecording.reset();
}

void MixOutput::attach() {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    const bool known = Mix_QuerySpec(&rate, &format, &channels) != 0;
    const bool limited = known && (format == AUDIO_F32SYS || format == AUDIO_S16SYS);
    if (m_pRecording) {
        m_pRecording->opened(true, known ? SDL_AUDIO_BITSIZE(format) / 8 * channels : 8);
        if (!limited) m_pRecording->release();  // nothing counts what is mixed: recorded unpaced
    }
    if (!known) return;
    if (!limited) {
        logPrint(LogPriority::Warn, kDefaultLogTag, "Mixer format %#x: the mix is not limited", format);
        return;
    }
    // The hook may already run on the mixer's thread: what it reads changes under the device's lock.
    m_uDevice = openDevice();
    if (m_uDevice) SDL_LockAudioDevice(m_uDevice);
    m_bFloat = format == AUDIO_F32SYS;
    m_iChannels = channels;
    m_iRate = rate;
    m_pLimiter = std::make_unique<PeakLimiter>(rate, channels);
    if (m_uDevice) SDL_UnlockAudioDevice(m_uDevice);
    m_dGameFrames = 0.0;
    m_bPaced = m_pRecording != nullptr;
    if (!m_bHooked) Mix_SetPostMix(&MixOutput::postMix, this);
    m_bHooked = true;
    logPrint(LogPriority::Info, kDefaultLogTag, "Mix: %d Hz, %d channels, %s, limited at %.1f dBFS%s", rate, channels,
             m_bFloat ? "float" : "16-bit", PeakLimiter::kCeilingDb, m_bPaced ? ", recorded at the game's pace" : "");
}

void MixOutput::detach() {
    if (m_pRecording) m_pRecording->release();        // closing joins the mixer's thread: let it write
    if (m_bHooked) Mix_SetPostMix(nullptr, nullptr);  // waits for a buffer in progress: the figures are ours now
    m_bHooked = false;
    if (!m_pLimiter) return;
    if (m_bPaced)
        logPrint(LogPriority::Info, kDefaultLogTag, "Mix: %llu frames recorded for %.0f frames of play",
                 recordedFrames(), m_dGameFrames);
    logPrint(LogPriority::Info, kDefaultLogTag, "Mix: the limiter took off at most %.1f dB",
             std::fabs(20.0f * qe::maths::log10(std::max(lowestGain(), 1e-6f))));
    m_bPaced = false;
    m_pLimiter.reset();
}

void MixOutput::closed() {
    if (m_pRecording) m_pRecording->finish();
    m_pRecording.reset();
}

void MixOutput::advance(float seconds) {
    if (!m_bPaced || !(seconds > 0.0f)) return;
    m_dGameFrames += static_cast<double>(seconds) * m_iRate;
    m_pRecording->allow(m_dGameFrames);
    if (!m_bWaits) return;
    const bool caughtUp = m_pRecording->waitFor(m_dGameFrames, std::chrono::seconds(5));
    if (!caughtUp) {
        // A mixer that stopped must not stop the game: go on unpaced.
        logPrint(LogPriority::Warn, kDefaultLogTag, "Mix: the recording stopped keeping up; no longer paced");
        m_bPaced = false;
        m_pRecording->release();
    }
}

unsigned long long MixOutput::recordedFrames() const { return m_pRecording ? m_pRecording->recordedFrames() : 0; }

unsigned long long MixOutput::mixedFrames() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_ullMixedBytes / static_cast<unsigned long long>((m_bFloat ? 4 : 2) * m_iChannels);
}

float MixOutput::lowestGain() const { return m_pLimiter ? m_pLimiter->lowestGain() : 1.0f; }

void MixOutput::processBuffer(uint8_t* stream, int bytes) {
    if (bytes <= 0) return;
    if (m_pRecording) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ullMixedBytes += static_cast<unsigned long long>(bytes);
    }
    if (!m_pLimiter) return;
    const int sampleBytes = m_bFloat ? 4 : 2;
    const int frames = bytes / (sampleBytes * m_iChannels);
    if (m_bFloat)
        m_pLimiter->process(reinterpret_cast<float*>(stream), frames);
    else
        m_pLimiter->process(reinterpret_cast<int16_t*>(stream), frames);
}

void MixOutput::postMix(void* self, uint8_t* stream, int bytes) {
    static_cast<MixOutput*>(self)->processBuffer(stream, bytes);
}

}  // namespace qe
