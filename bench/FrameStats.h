/*
 * Samples go in through add() and percentile() reads them back; timings use the steady clock, so a
 * change to the system time cannot distort them.
 */
#pragma once
// Per-frame timings gathered by a benchmark, reported as percentiles.

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

class FrameStats {
public:
    void reserve(size_t n) { m_samples.reserve(n); }
    void add(double milliseconds) { m_samples.push_back(milliseconds); }
    // Sorts the samples in place, so arrival order is lost. Nearest rank: with 600 samples, p = 99
    // gives 593.01 + 0.5, index 593.
    double percentile(double p) {
        if (m_samples.empty()) return 0.0;
        std::sort(m_samples.begin(), m_samples.end());
        const size_t index =
            std::min(m_samples.size() - 1, static_cast<size_t>(p / 100.0 * (m_samples.size() - 1) + 0.5));
        return m_samples[index];
    }
    size_t count() const { return m_samples.size(); }

private:
    std::vector<double> m_samples;
};

using Clock = std::chrono::steady_clock;
inline double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace bench
