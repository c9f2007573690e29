#pragma once
// The final mix on its way out of SDL_mixer: every buffer passes the peak
// limiter (the mixer sums in float, so the limiter sees the true sum with
// its overshoot, not a sum already clipped).
//
// Recording: with SDL's disk driver the mix is a file, not a sound card, and
// nothing paces it. Then the mixer is held to the game's clock: it never
// mixes further than a few kilobytes past the time the game has played
// (DiskRecording holds it back), and a headless game waits each frame until
// the frame's sound is in the file, so a game with a fixed step records as it
// would sound, faster than real time (set SDL_DISKAUDIODELAY=1: the driver's
// own pause between buffers is then short). A game in a window runs on the
// clock and does not wait: the recording follows it.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "engine/PeakLimiter.h"
#include "platform/DiskRecording.h"

namespace qe {

class MixOutput {
public:
    static MixOutput& inst();

    // Called by the AudioPlayer as the device opens (before, and after it
    // opened or failed to), before it closes and once it has closed.
    void beforeOpen();
    void attach();
    void openFailed();
    void detach();
    void closed();

    // Whether advance() waits for the mixer (headless runs) or only lets it
    // go on (a window, which keeps real time).
    void setWaitsForMix(bool waits) { m_bWaits = waits; }

    bool paced() const { return m_bPaced; }
    // Main thread, once per frame with the frame's time step: lets the mixer
    // catch up with the game, and waits for it unless told not to. Does
    // nothing unless paced.
    void advance(float seconds);

    // Frames mixed since the device opened, and frames in the recording's
    // file (recordings only; the file also holds the silence the device
    // writes before the mixer starts).
    unsigned long long mixedFrames() const;
    unsigned long long recordedFrames() const;
    // The limiter's lowest gain since the device opened (1: never limited).
    float lowestGain() const;

    // The limiter's work on one buffer of the mixer's format (float or
    // 16-bit, interleaved); what the post-mix hook calls.
    void processBuffer(uint8_t* stream, int bytes);

private:
    MixOutput() = default;
    static void postMix(void* self, uint8_t* stream, int bytes);

    std::unique_ptr<PeakLimiter> m_pLimiter;
    bool m_bFloat = false;
    int m_iChannels = 2;
    int m_iRate = 44100;

    std::atomic<bool> m_bPaced{false};
    bool m_bWaits = true;
    bool m_bHooked = false;
    unsigned int m_uDevice = 0;
    // Set before the device opens and cleared after it closed: the mixer's thread reads it too.
    std::unique_ptr<DiskRecording> m_pRecording;
    double m_dGameFrames = 0.0;
    mutable std::mutex m_mutex;
    unsigned long long m_ullMixedBytes = 0;
};

}  // namespace qe
