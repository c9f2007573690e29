#pragma once
// Token buckets by key (a client address, a token): each key may make
// `rate` requests a second on average and `burst` at once.

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace qsrv {

class RateLimiter {
public:
    RateLimiter(double rate, double burst) : m_fRate(rate), m_fBurst(burst) {}
    // 0 when the request may go; else the whole seconds until it may.
    int take(const std::string& key);

private:
    struct Bucket {
        double tokens;
        std::chrono::steady_clock::time_point at;
    };
    double m_fRate, m_fBurst;
    std::mutex m_mutex;
    std::unordered_map<std::string, Bucket> m_buckets;
    std::chrono::steady_clock::time_point m_lastSweep = std::chrono::steady_clock::now();
};

}  // namespace qsrv
