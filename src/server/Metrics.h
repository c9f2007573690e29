#pragma once
// Counters the service keeps in memory for /metrics (Prometheus text):
// requests by route and status, their latency, verifier runs.

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace qsrv {

class Metrics {
public:
    void request(const std::string& route, int status, double seconds);
    void verifierRun(double wallSeconds, double cpuSeconds, double gameSeconds, double workerSeconds);
    // The text, with the store's gauges added by the caller.
    std::string text() const;

private:
    static constexpr std::array<double, 10> kBuckets = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.5, 2.5};
    mutable std::mutex m_mutex;
    std::map<std::pair<std::string, int>, std::uint64_t> m_requests;
    std::array<std::uint64_t, kBuckets.size() + 1> m_latency{};
    double m_fLatencySum = 0;
    std::uint64_t m_ullLatencyCount = 0;
    std::uint64_t m_ullRuns = 0;
    double m_fRunWall = 0, m_fRunCpu = 0, m_fGame = 0, m_fWorkerTime = 0;
};

}  // namespace qsrv
