/*
 * Keeps running totals in memory and writes them out in the Prometheus text format. The two
 * recording methods add to the totals and text reads them; each holds m_mutex for its whole run,
 * so a scrape sees a request's count, bucket and sum together or not at all. Nothing here resets a
 * total.
 */
#include "server/Metrics.h"

#include <cstdio>

namespace qsrv {

void Metrics::request(const std::string& route, int status, double seconds) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A route and status pair seen for the first time gets an entry starting at zero, so a series
    // appears in the output after its first request.
    ++m_requests[{route, status}];
    // Finds the first bucket whose bound is not below the time: 0.003 s passes 0.0005, 0.001 and
    // 0.0025 and lands in slot 3 (0.005). A time equal to a bound stays in that bucket, as "le"
    // requires. Anything above 2.5 s ends in the extra last slot.
    std::size_t i = 0;
    while (i < kBuckets.size() && seconds > kBuckets[i]) ++i;
    ++m_latency[i];
    m_fLatencySum += seconds;
    ++m_ullLatencyCount;
}

void Metrics::verifierRun(double wallSeconds, double cpuSeconds, double gameSeconds, double workerSeconds) {
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_ullRuns;
    m_fRunWall += wallSeconds;
    m_fRunCpu += cpuSeconds;
    m_fGame += gameSeconds;
    m_fWorkerTime += workerSeconds;
}

std::string Metrics::text() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string out;
    char line[1024];
    out += "# TYPE quovana_requests_total counter\n";
    for (const auto& [key, count] : m_requests) {
        std::snprintf(line, sizeof line, "quovana_requests_total{route=\"%s\",status=\"%d\"} %llu\n", key.first.c_str(),
                      key.second, static_cast<unsigned long long>(count));
        out += line;
    }
    out += "# TYPE quovana_request_seconds histogram\n";
    // m_latency holds separate counts per slot, but Prometheus buckets are cumulative, so the sum
    // is built here: slots 4, 2, 1 are written as 4, 6, 7. The last pass, one past the bounds,
    // writes +Inf, which equals the count written below.
    std::uint64_t cumulative = 0;
    for (std::size_t i = 0; i <= kBuckets.size(); ++i) {
        cumulative += m_latency[i];
        if (i < kBuckets.size())
            std::snprintf(line, sizeof line, "quovana_request_seconds_bucket{le=\"%g\"} %llu\n", kBuckets[i],
                          static_cast<unsigned long long>(cumulative));
        else
            std::snprintf(line, sizeof line, "quovana_request_seconds_bucket{le=\"+Inf\"} %llu\n",
                          static_cast<unsigned long long>(cumulative));
        out += line;
    }
    std::snprintf(line, sizeof line, "quovana_request_seconds_sum %.6f\nquovana_request_seconds_count %llu\n",
                  m_fLatencySum, static_cast<unsigned long long>(m_ullLatencyCount));
    out += line;
    std::snprintf(line, sizeof line,
                  "# TYPE quovana_verifier_runs_total counter\nquovana_verifier_runs_total %llu\n"
                  "# TYPE quovana_verifier_seconds_total counter\nquovana_verifier_seconds_total %.6f\n"
                  "# TYPE quovana_verifier_cpu_seconds_total counter\nquovana_verifier_cpu_seconds_total %.6f\n"
                  "# TYPE quovana_verified_game_seconds_total counter\nquovana_verified_game_seconds_total %.3f\n"
                  "# TYPE quovana_worker_job_seconds_total counter\nquovana_worker_job_seconds_total %.6f\n",
                  static_cast<unsigned long long>(m_ullRuns), m_fRunWall, m_fRunCpu, m_fGame, m_fWorkerTime);
    out += line;
    return out;
}

}  // namespace qsrv
