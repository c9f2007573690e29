#pragma once
// The HTTP layer, on libmicrohttpd: a pool of threads each running an
// epoll loop, so a slow client holds a socket, not a thread. Limits are
// applied before a handler runs: connections in all and per address, idle
// timeouts, a body limit answered with 413 before the body is read, rates
// per address and per token (429), and CORS for the configured origins.

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "server/Http.h"
#include "server/Metrics.h"
#include "server/RateLimiter.h"

struct MHD_Daemon;

namespace qsrv {

// One epoll loop per core, 4 to 16: measured, the tail at 100 connections
// halves from 8 loops to 16.
int defaultThreads();

struct HttpLimits {
    int threads = defaultThreads();
    int connections = 4096;
    int perAddress = 256;
    int timeoutSeconds = 15;
    double addressRate = 50, addressBurst = 100;  // requests per second; <= 0: no limit
    double tokenRate = 20, tokenBurst = 40;
    std::set<std::string> corsOrigins;
    std::string tlsCertificate, tlsKey;  // PEM; both given: HTTPS
    // Reverse proxies whose X-Forwarded-For names the client (for the limits).
    std::set<std::string> trustedProxies;
};

class HttpServer {
public:
    using Handler = std::function<Response(const Request&)>;
    // The largest body a request to that method and path may carry.
    using BodyLimit = std::function<std::size_t(const std::string& method, const std::string& path)>;

    HttpServer(HttpLimits limits, Handler handler, BodyLimit bodyLimit, Metrics& metrics);
    ~HttpServer();
    // Listens on host:port (port 0: any free one); false with the reason.
    bool start(const std::string& host, std::uint16_t port, std::string& error);
    std::uint16_t port() const { return m_uPort; }
    void stop();

    struct Exchange;  // one request in flight

private:
    friend struct HttpCallbacks;
    HttpLimits m_limits;
    Handler m_handler;
    BodyLimit m_bodyLimit;
    Metrics& m_metrics;
    RateLimiter m_byAddress, m_byToken;
    MHD_Daemon* m_pDaemon = nullptr;
    std::uint16_t m_uPort = 0;
};

}  // namespace qsrv
