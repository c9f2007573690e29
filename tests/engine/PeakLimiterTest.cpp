#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/PeakLimiter.h"

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979;

// Stereo, interleaved: quiet, then a burst at burstAmplitude, then quiet again.
std::vector<float> burst(float quiet, float burstAmplitude, double hz, int quietFrames, int burstFrames) {
    std::vector<float> out;
    const int frames = 2 * quietFrames + burstFrames;
    for (int i = 0; i < frames; ++i) {
        const bool loud = i >= quietFrames && i < quietFrames + burstFrames;
        const float v = (loud ? burstAmplitude : quiet) * static_cast<float>(std::sin(2 * kPi * hz * i / kRate));
        out.push_back(v);
        out.push_back(-0.8f * v);
    }
    return out;
}

float largestStep(const std::vector<float>& s) {
    float step = 0.0f;
    for (size_t i = 2; i < s.size(); ++i) step = std::max(step, std::fabs(s[i] - s[i - 2]));
    return step;
}

float peakOf(const std::vector<float>& s) {
    float peak = 0.0f;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    return peak;
}

}  // namespace

TEST(PeakLimiter, AnOverloadedMixStaysUnderTheCeilingWithoutSteps) {
    // Stacked sounds summed in float go well past full scale; the mix must come out under
    // -1 dBFS, at every frequency, and the gain must glide (a gain stepped per buffer would
    // jump by far more than the signal itself moves between two samples).
    const float ceiling = std::pow(10.0f, -1.0f / 20.0f);
    for (double hz : {60.0, 440.0, 3000.0}) {
        for (float amplitude : {1.2f, 3.0f, 12.0f}) {
            qe::PeakLimiter limiter(kRate, 2);
            std::vector<float> s = burst(0.3f, amplitude, hz, kRate / 10, kRate / 2);
            const std::vector<float> in = s;
            // Buffers of odd sizes, as the mixer hands them over.
            for (size_t at = 0; at < s.size() / 2;) {
                const int frames = std::min<int>(777, static_cast<int>(s.size() / 2 - at));
                limiter.process(s.data() + at * 2, frames);
                at += static_cast<size_t>(frames);
            }
            EXPECT_LE(peakOf(s), ceiling) << hz << " Hz at " << amplitude;
            EXPECT_LE(largestStep(s), 2.0f * largestStep(in) + 1e-4f) << hz << " Hz at " << amplitude;
            // It limits rather than mutes: the burst still comes out near the ceiling.
            EXPECT_GT(peakOf(s), 0.8f * ceiling) << hz << " Hz at " << amplitude;
            EXPECT_LT(limiter.lowestGain(), 1.0f);
        }
    }
}

TEST(PeakLimiter, QuietSignalPassesBitForBitAndTheGainComesBackSlowly) {
    qe::PeakLimiter limiter(kRate, 2);
    std::vector<float> quiet = burst(0.0f, 0.85f, 440.0, 0, kRate / 4);  // just under -1 dBFS
    const std::vector<float> original = quiet;
    limiter.process(quiet.data(), static_cast<int>(quiet.size() / 2));
    EXPECT_EQ(quiet, original);
    EXPECT_EQ(limiter.gain(), 1.0f);

    // After a burst the gain recovers over a fraction of a second, never all at once.
    std::vector<float> loud = burst(0.0f, 4.0f, 440.0, 0, kRate / 10);
    limiter.process(loud.data(), static_cast<int>(loud.size() / 2));
    const float limited = limiter.gain();
    ASSERT_LT(limited, 0.5f);
    std::vector<float> after = burst(0.0f, 0.1f, 440.0, 0, kRate / 50);  // 20 ms
    limiter.process(after.data(), static_cast<int>(after.size() / 2));
    EXPECT_LT(limiter.gain(), 0.5f * (1.0f + limited)) << "released far too fast";
    EXPECT_GT(limiter.gain(), limited);
    for (int i = 0; i < 100; ++i) {
        after = burst(0.0f, 0.1f, 440.0, 0, kRate / 50);
        limiter.process(after.data(), static_cast<int>(after.size() / 2));
    }
    EXPECT_EQ(limiter.gain(), 1.0f) << "still limiting two seconds after the burst";
}

TEST(PeakLimiter, SixteenBitMixNeverReachesFullScale) {
    // A mix that saturated in 16 bits (a mixer that clamps as it sums) still leaves under -1 dBFS.
    qe::PeakLimiter limiter(kRate, 2);
    std::vector<int16_t> s;
    for (int i = 0; i < kRate / 5; ++i) {
        const double v = 3.0 * std::sin(2 * kPi * 200.0 * i / kRate);
        const auto clamped = static_cast<int16_t>(std::clamp(v * 32768.0, -32768.0, 32767.0));
        s.push_back(clamped);
        s.push_back(clamped);
    }
    limiter.process(s.data(), static_cast<int>(s.size() / 2));
    int peak = 0;
    for (int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
    EXPECT_LE(peak, static_cast<int>(std::lround(32768.0 * std::pow(10.0, -1.0 / 20.0))));
    EXPECT_GT(peak, 25000);

    std::vector<int16_t> quiet = {1000, -1000, 20000, -29000, 0, 5};
    const std::vector<int16_t> copy = quiet;
    qe::PeakLimiter fresh(kRate, 2);
    fresh.process(quiet.data(), 3);
    EXPECT_EQ(quiet, copy);
}
