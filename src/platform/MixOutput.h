#pragma once
// The final mix on its way out of SDL_mixer: every buffer passes the peak
// limiter (the mixer sums in float, so the limiter sees the true sum with
// its overshoot, not a sum already clipped).
//
// Recording: with SDL's disk driver the mix is a file, not a sound card, and
// nothing paces it. Then the mixer is held to the game's clock: the main
// thread keeps the device locked while a frame runs and lets the mixer go
// only until it has mixed as much time as the game has played, so a
// headless game with a fixed step records as it would sound, faster than
// real time (set SDL_DISKAUDIODELAY=1: the driver's pause between buffers
// is where the main thread takes the lock back).

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "engine/PeakLimiter.h"

namespace qe {

class MixOutput {
public:
    static MixOutput& inst();

    // Called by the AudioPlayer when the device has opened, and before it closes.
    void attach();
    void detach();

    bool paced() const { return m_bPaced; }
    // Main thread, once per frame with the frame's time step: lets the mixer
    // catch up with the game. Does nothing unless paced.
    void advance(float seconds);

    // Frames mixed since the device opened (paced runs only).
    unsigned long long mixedFrames() const;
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

    std::atomic<bool> m_bPaced{false};  // read by the mixer's thread too
    bool m_bLocked = false;             // the main thread holds the device
    unsigned int m_uDevice = 0;
    double m_dGameFrames = 0.0;
    mutable std::mutex m_mutex;
    std::condition_variable m_cvMixed;
    unsigned long long m_ullMixed = 0;
};

}  // namespace qe
