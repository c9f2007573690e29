#include "server/RateLimiter.h"

#include <algorithm>
#include <cmath>

namespace qsrv {

int RateLimiter::take(const std::string& key) {
    if (m_fRate <= 0) return 0;  // no limit
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard<std::mutex> lock(m_mutex);
    // Full buckets are forgotten now and then, so the table stays as large
    // as the set of clients seen in the last minute.
    if (now - m_lastSweep > std::chrono::seconds(60)) {
        for (auto it = m_buckets.begin(); it != m_buckets.end();) {
            const double seconds = std::chrono::duration<double>(now - it->second.at).count();
            it = it->second.tokens + seconds * m_fRate >= m_fBurst ? m_buckets.erase(it) : std::next(it);
        }
        m_lastSweep = now;
    }
    auto [it, made] = m_buckets.try_emplace(key, Bucket{m_fBurst, now});
    Bucket& b = it->second;
    if (!made) {
        const double seconds = std::chrono::duration<double>(now - b.at).count();
        b.tokens = std::min(m_fBurst, b.tokens + seconds * m_fRate);
        b.at = now;
    }
    if (b.tokens >= 1.0) {
        b.tokens -= 1.0;
        return 0;
    }
    return std::max(1, static_cast<int>(std::ceil((1.0 - b.tokens) / m_fRate)));
}

}  // namespace qsrv
