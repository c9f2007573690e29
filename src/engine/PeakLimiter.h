#pragma once
// The last stage of the mix: a peak limiter without look-ahead. The gain
// drops within about a millisecond when the mix goes over the ceiling and
// comes back slowly, the same on every channel so the stereo image holds;
// whatever outruns the attack is held at the ceiling, so nothing that
// leaves it reaches full scale. A mix that stays under the ceiling passes
// untouched, sample for sample.

#include <cstdint>

namespace qe {

class PeakLimiter {
public:
    static constexpr float kCeilingDb = -1.0f;
    static constexpr float kAttackSeconds = 0.001f;
    static constexpr float kReleaseSeconds = 0.25f;

    explicit PeakLimiter(int sampleRate = 44100, int channels = 2);

    // Interleaved frames, in place.
    void process(float* samples, int frames);
    void process(int16_t* samples, int frames);
    void reset();

    float ceiling() const { return m_fCeiling; }
    // The gain now applied (1 when not limiting).
    float gain() const { return m_fGain; }
    int channels() const { return m_iChannels; }
    // The lowest gain applied to any frame since construction or reset.
    float lowestGain() const { return m_fLowest; }

private:
    // The gain for one frame whose largest magnitude is peak (in ceiling units of 1).
    float gainFor(float peak);

    int m_iChannels;
    float m_fCeiling;
    float m_fAttack;   // per-frame smoothing toward a lower gain
    float m_fRelease;  // per-frame decay of the peak envelope
    float m_fEnvelope = 0.0f;
    float m_fGain = 1.0f;
    float m_fLowest = 1.0f;
};

}  // namespace qe
