#include "engine/PeakLimiter.h"
#include "engine/Maths.h"

#include <algorithm>
#include <cmath>

namespace qe {

namespace {

constexpr int kMaxChannels = 8;

float coefficient(float seconds, int sampleRate) {
    return qe::maths::exp(-1.0f / (seconds * static_cast<float>(sampleRate)));
}

}  // namespace

PeakLimiter::PeakLimiter(int sampleRate, int channels)
    : m_iChannels(std::clamp(channels, 1, kMaxChannels)),
      m_fCeiling(qe::maths::pow(10.0f, kCeilingDb / 20.0f)),
      m_fAttack(1.0f - coefficient(kAttackSeconds, std::max(1, sampleRate))),
      m_fRelease(coefficient(kReleaseSeconds, std::max(1, sampleRate))) {}

void PeakLimiter::reset() {
    m_fEnvelope = 0.0f;
    m_fGain = 1.0f;
    m_fLowest = 1.0f;
}

float PeakLimiter::gainFor(float peak) {
    if (!(peak == peak)) peak = 0.0f;  // a NaN sample must not poison the gain for good
    // The envelope follows a peak at once and lets go slowly: the release.
    m_fEnvelope = std::max(peak, m_fEnvelope * m_fRelease);
    const float target = m_fEnvelope > m_fCeiling ? m_fCeiling / m_fEnvelope : 1.0f;
    if (target < m_fGain)
        m_fGain += (target - m_fGain) * m_fAttack;  // fast, but not a step
    else
        m_fGain = target;
    // A transient faster than the attack is still held at the ceiling.
    const float gain = peak > m_fCeiling ? std::min(m_fGain, m_fCeiling / peak) : m_fGain;
    m_fLowest = std::min(m_fLowest, gain);
    return gain;
}

void PeakLimiter::process(float* samples, int frames) {
    for (int frame = 0; frame < frames; ++frame) {
        float* s = samples + frame * m_iChannels;
        float peak = 0.0f;
        for (int c = 0; c < m_iChannels; ++c) peak = std::max(peak, std::fabs(s[c]));
        const float gain = gainFor(peak);
        if (gain >= 1.0f) continue;  // untouched, bit for bit
        for (int c = 0; c < m_iChannels; ++c) s[c] = std::clamp(s[c] * gain, -m_fCeiling, m_fCeiling);
    }
}

void PeakLimiter::process(int16_t* samples, int frames) {
    constexpr float kScale = 32768.0f;
    for (int frame = 0; frame < frames; ++frame) {
        int16_t* s = samples + frame * m_iChannels;
        float peak = 0.0f;
        for (int c = 0; c < m_iChannels; ++c) peak = std::max(peak, std::fabs(s[c] / kScale));
        const float gain = gainFor(peak);
        if (gain >= 1.0f) continue;
        for (int c = 0; c < m_iChannels; ++c) {
            const float v = std::clamp(s[c] / kScale * gain, -m_fCeiling, m_fCeiling);
            s[c] = static_cast<int16_t>(std::lround(v * kScale));
        }
    }
}

}  // namespace qe
