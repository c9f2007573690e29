#pragma once
// Per-frame timings gathered by a benchmark, reported as percentiles, on
// two clocks: the wall, and the CPU time of the thread that did the work.
// On a shared machine the wall also counts the time the thread waited for a
// core; the CPU time counts only its own work, so it holds under load.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;
inline double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

inline double threadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The start of one timed stretch, on both clocks.
struct Stopwatch {
    Clock::time_point wall = Clock::now();
    double cpu = threadCpuMilliseconds();
};

// One timed stretch: milliseconds on each clock.
struct Timing {
    double wall = 0.0;
    double cpu = 0.0;
};
inline Timing timingSince(const Stopwatch& start) {
    return {millisecondsSince(start.wall), threadCpuMilliseconds() - start.cpu};
}

class FrameStats {
public:
    void reserve(size_t n) {
        m_wall.reserve(n);
        m_cpu.reserve(n);
    }
    void add(const Timing& timing) {
        m_wall.push_back(timing.wall);
        m_cpu.push_back(timing.cpu);
    }
    void add(const Stopwatch& start) { add(timingSince(start)); }
    double percentile(double p) { return percentileOf(m_wall, p); }
    double cpuPercentile(double p) { return percentileOf(m_cpu, p); }
    size_t count() const { return m_wall.size(); }

    // The counters every timed row has: median_ms and p99_ms on the wall,
    // median_cpu_ms and p99_cpu_ms on the thread's CPU clock.
    void report(benchmark::State& state, bool withP99 = true) {
        state.counters["median_ms"] = percentile(50);
        state.counters["median_cpu_ms"] = cpuPercentile(50);
        if (!withP99) return;
        state.counters["p99_ms"] = percentile(99);
        state.counters["p99_cpu_ms"] = cpuPercentile(99);
    }

private:
    static double percentileOf(std::vector<double>& samples, double p) {
        if (samples.empty()) return 0.0;
        std::sort(samples.begin(), samples.end());
        const size_t index = std::min(samples.size() - 1, static_cast<size_t>(p / 100.0 * (samples.size() - 1) + 0.5));
        return samples[index];
    }

    std::vector<double> m_wall;
    std::vector<double> m_cpu;
};

}  // namespace bench
