/*
 * Puts a request handler on the network through libmicrohttpd, which calls onRequest several times
 * for one request: first with the headers, then with pieces of the body, then once with no data
 * left. An Exchange kept in the request's state pointer carries what was gathered between these
 * calls until onCompleted frees it. screen may refuse a request at the first call and the body
 * limit may refuse it later; otherwise the handler runs at the last call. Answers and refusals
 * alike leave through send, which adds the CORS headers and records the metrics.
 */
#include "server/HttpServer.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

#include "server/Log.h"

namespace qsrv {

// State of one request between callbacks. limit is the body size allowed for its method and path,
// and begun starts the clock for the duration that send records.
struct HttpServer::Exchange {
    Request request;
    std::size_t limit = 0;
    std::optional<Response> early;  // answered before the body was read
    std::chrono::steady_clock::time_point begun = std::chrono::steady_clock::now();
};

namespace {

// Changes only A to Z, whatever the locale. Header names are stored this way because
// Request::header expects lower case.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Called once per header; returning MHD_YES continues the iteration. When a name repeats, the
// later value replaces the earlier one.
MHD_Result addHeader(void* cls, MHD_ValueKind, const char* key, const char* value) {
    static_cast<Request*>(cls)->headers[lower(key)] = value ? value : "";
    return MHD_YES;
}

// Names keep their case here. An argument without "=" arrives with a null value and is stored as
// an empty string.
MHD_Result addArgument(void* cls, MHD_ValueKind, const char* key, const char* value) {
    static_cast<Request*>(cls)->query[key] = value ? value : "";
    return MHD_YES;
}

// The port is left out, so all connections from one host count against the same rate.
std::string clientAddress(MHD_Connection* connection) {
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    if (!info || !info->client_addr) return "?";
    char text[INET6_ADDRSTRLEN] = "?";
    const sockaddr* sa = info->client_addr;
    if (sa->sa_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(sa)->sin_addr, text, sizeof text);
    else if (sa->sa_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(sa)->sin6_addr, text, sizeof text);
    return text;
}

// The client's address as a trusted proxy saw it: the last address in
// X-Forwarded-For that is not itself a trusted proxy (what comes before it
// is whatever the client wrote). Anything else keeps the peer's address.
std::string forwardedFor(const std::string& peer, const std::string& header, const std::set<std::string>& trusted) {
    // The header is ignored unless the peer is a trusted proxy, since any client can send one.
    // Addresses are compared as text, so the set must spell them as inet_ntop does.
    if (header.empty() || !trusted.count(peer)) return peer;
    std::size_t end = header.size();
    // Walks from right to left. With P trusted and the header "X, C, P", the first hop P is
    // skipped, end moves to the comma before it, and C is returned without X being looked at.
    while (end > 0) {
        const std::size_t comma = header.rfind(',', end - 1);
        const std::size_t begin = comma == std::string::npos ? 0 : comma + 1;
        std::string hop = header.substr(begin, end - begin);
        const std::size_t a = hop.find_first_not_of(" \t"), b = hop.find_last_not_of(" \t");
        hop = a == std::string::npos ? std::string() : hop.substr(a, b - a + 1);
        unsigned char buffer[sizeof(in6_addr)];
        const bool address =
            inet_pton(AF_INET, hop.c_str(), buffer) == 1 || inet_pton(AF_INET6, hop.c_str(), buffer) == 1;
        // An empty or malformed hop ends the walk: nothing to its left can be relied on.
        if (!address) return peer;
        if (!trusted.count(hop)) return hop;
        if (comma == std::string::npos) break;
        end = comma;
    }
    // Every hop was itself a trusted proxy.
    return peer;
}

Response limited(const std::string& by, int seconds) {
    Response r = jsonError(429, "rate_limited", "too many requests " + by + "; try again later");
    r.headers.push_back({"Retry-After", std::to_string(seconds)});
    r.route = "limited";
    return r;
}

}  // namespace

struct HttpCallbacks {
    static MHD_Result send(HttpServer& server, MHD_Connection* connection, HttpServer::Exchange& ex,
                           Response response) {
        const Request& rq = ex.request;
        const std::string origin = rq.header("origin");
        const bool corsAllowed = !origin.empty() && server.m_limits.corsOrigins.count(origin);
        // The copy is needed because response is destroyed when this function returns, while
        // libmicrohttpd sends the body later.
        MHD_Response* r =
            MHD_create_response_from_buffer(response.body.size(), response.body.data(), MHD_RESPMEM_MUST_COPY);
        if (!r) return MHD_NO;
        MHD_add_response_header(r, "Content-Type", response.contentType.c_str());
        MHD_add_response_header(r, "X-Content-Type-Options", "nosniff");
        for (const auto& [name, value] : response.headers) MHD_add_response_header(r, name.c_str(), value.c_str());
        if (corsAllowed) {
            MHD_add_response_header(r, "Access-Control-Allow-Origin", origin.c_str());
            MHD_add_response_header(r, "Access-Control-Expose-Headers", "Retry-After");
        }
        // Sent even when the origin is not allowed: the headers depend on Origin, so a cache must
        // not reuse one origin's answer for another.
        MHD_add_response_header(r, "Vary", "Origin");
        const MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned>(response.status), r);
        // Drops only this function's reference; a queued response stays alive until it is sent.
        MHD_destroy_response(r);
        // Measured from the first callback to the queueing, so the time to send the answer is not
        // included.
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - ex.begun).count();
        server.m_metrics.request(response.route.empty() ? "other" : response.route, response.status, seconds);
        return queued;
    }

    // Limits that need no body: rates, CORS preflight, the body's size.
    static std::optional<Response> screen(HttpServer& server, HttpServer::Exchange& ex) {
        Request& rq = ex.request;
        // Preflights are answered before the rate limits and use up neither of them. An origin
        // that is not listed still gets 204, but without the allow headers, and the browser then
        // blocks the call.
        if (rq.method == "OPTIONS") {
            Response r;
            r.status = 204;
            r.route = "preflight";
            r.contentType = "text/plain";
            if (server.m_limits.corsOrigins.count(rq.header("origin"))) {
                r.headers = {{"Access-Control-Allow-Methods", "GET, POST, PUT, DELETE, OPTIONS"},
                             {"Access-Control-Allow-Headers", "Authorization, Content-Type, Idempotency-Key"},
                             {"Access-Control-Max-Age", "600"}};
            }
            return r;
        }
        // take gives the seconds to wait, or 0 to go on. The address comes first, so a request
        // refused here does not count against its token.
        if (int wait = server.m_byAddress.take(rq.address)) return limited("from this address", wait);
        const std::string auth = rq.header("authorization");
        if (!auth.empty())
            if (int wait = server.m_byToken.take(auth)) return limited("with this token", wait);
        // A chunked body declares no length and passes here; onRequest measures it as it arrives.
        const std::string length = rq.header("content-length");
        if (!length.empty()) {
            char* end = nullptr;
            const unsigned long long n = std::strtoull(length.c_str(), &end, 10);
            // Text after the digits is refused as well. With a limit of 16384, a length of 16384
            // passes and 16385 does not.
            if (*end || n > ex.limit) {
                Response r = jsonError(413, "too_large", "the request body is larger than this call takes");
                r.route = "too_large";
                return r;
            }
        }
        return std::nullopt;
    }

    static MHD_Result onRequest(void* cls, MHD_Connection* connection, const char* url, const char* method, const char*,
                                const char* upload, size_t* uploadSize, void** state) {
        auto& server = *static_cast<HttpServer*>(cls);
        auto* ex = static_cast<HttpServer::Exchange*>(*state);
        // A null state marks the first call, which has the headers but no body yet.
        if (!ex) {
            ex = new HttpServer::Exchange;
            *state = ex;
            Request& rq = ex->request;
            rq.method = method;
            rq.path = url;
            rq.address = clientAddress(connection);
            MHD_get_connection_values(connection, MHD_HEADER_KIND, addHeader, &rq);
            // Needs the headers read just above, and must come before screen, which counts
            // requests by this address.
            rq.address = forwardedFor(rq.address, rq.header("x-forwarded-for"), server.m_limits.trustedProxies);
            MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, addArgument, &rq);
            ex->limit = server.m_bodyLimit(rq.method, rq.path);
            ex->early = screen(server, *ex);
            // Answered at once, the body unread: libmicrohttpd then closes
            // the connection rather than read what follows.
            if (ex->early) return send(server, connection, *ex, *ex->early);
            return MHD_YES;
        }
        if (*uploadSize > 0) {
            if (!ex->early) {
                // With a limit of 100, 90 bytes held and 20 arriving, the sum of 110 sets early.
                // The answer waits for the last call, as none can be queued in the middle of an
                // upload; later pieces are dropped.
                if (ex->request.body.size() + *uploadSize > ex->limit) {
                    Response r = jsonError(413, "too_large", "the request body is larger than this call takes");
                    r.route = "too_large";
                    ex->early = r;
                } else {
                    ex->request.body.append(upload, *uploadSize);
                }
            }
            *uploadSize = 0;
            return MHD_YES;
        }
        if (ex->early) return send(server, connection, *ex, *ex->early);
        Response response;
        // An exception must not pass through libmicrohttpd's C code. Its text goes to the log, and
        // the client gets only a general message.
        try {
            response = server.m_handler(ex->request);
        } catch (const std::exception& e) {
            logLine(std::string("a request failed: ") + e.what());
            response = jsonError(500, "internal", "the server failed to answer this request");
        }
        return send(server, connection, *ex, std::move(response));
    }

    // Also runs when a connection breaks off or times out, so the Exchange is freed without an
    // answer having been sent.
    static void onCompleted(void*, MHD_Connection*, void** state, MHD_RequestTerminationCode) {
        delete static_cast<HttpServer::Exchange*>(*state);
        *state = nullptr;
    }
};

int defaultThreads() {
    const unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the count is unknown, which gives 4 here; 8 cores
    // give 8 and 64 give 16.
    return static_cast<int>(std::clamp(cores, 4u, 16u));
}

// The limiters read m_limits, not the moved-from parameter, so m_limits must be declared before
// them in the class.
HttpServer::HttpServer(HttpLimits limits, Handler handler, BodyLimit bodyLimit, Metrics& metrics)
    : m_limits(std::move(limits)),
      m_handler(std::move(handler)),
      m_bodyLimit(std::move(bodyLimit)),
      m_metrics(metrics),
      m_byAddress(m_limits.addressRate, m_limits.addressBurst),
      m_byToken(m_limits.tokenRate, m_limits.tokenBurst) {}

// Ends the callbacks before the members they use are destroyed.
HttpServer::~HttpServer() { stop(); }

bool HttpServer::start(const std::string& host, std::uint16_t port, std::string& error) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    // Takes a numeric address only; host names are not looked up.
    if (inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) {
        error = "not an IPv4 address: " + host;
        return false;
    }
    // TLS (GnuTLS, inside libmicrohttpd) when given a certificate and key.
    const bool tls = !m_limits.tlsCertificate.empty() && !m_limits.tlsKey.empty();
    std::vector<MHD_OptionItem> extra;
    if (tls) {
        extra.push_back({MHD_OPTION_HTTPS_MEM_CERT, 0, const_cast<char*>(m_limits.tlsCertificate.c_str())});
        extra.push_back({MHD_OPTION_HTTPS_MEM_KEY, 0, const_cast<char*>(m_limits.tlsKey.c_str())});
    }
    // The terminator is required; without TLS it is the only item.
    extra.push_back({MHD_OPTION_END, 0, nullptr});
    const unsigned flags = MHD_USE_EPOLL_INTERNAL_THREAD | MHD_USE_ERROR_LOG | (tls ? MHD_USE_TLS : 0);
    // The options are variadic, so the casts matter: libmicrohttpd reads each value with a fixed
    // type and cannot convert it.
    m_pDaemon = MHD_start_daemon(
        flags, port, nullptr, nullptr, &HttpCallbacks::onRequest, this, MHD_OPTION_SOCK_ADDR,
        reinterpret_cast<sockaddr*>(&address), MHD_OPTION_THREAD_POOL_SIZE, static_cast<unsigned>(m_limits.threads),
        MHD_OPTION_CONNECTION_LIMIT, static_cast<unsigned>(m_limits.connections), MHD_OPTION_PER_IP_CONNECTION_LIMIT,
        static_cast<unsigned>(m_limits.perAddress), MHD_OPTION_CONNECTION_TIMEOUT,
        static_cast<unsigned>(m_limits.timeoutSeconds), MHD_OPTION_LISTEN_BACKLOG_SIZE, 1024u,
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, static_cast<size_t>(64 * 1024), MHD_OPTION_NOTIFY_COMPLETED,
        &HttpCallbacks::onCompleted, this, MHD_OPTION_ARRAY, extra.data(), MHD_OPTION_END);
    if (!m_pDaemon) {
        error = std::string("cannot listen on ") + host + ":" + std::to_string(port) + ": " + std::strerror(errno);
        return false;
    }
    // With port 0 the system chooses one, so the daemon is asked which port it really got.
    const MHD_DaemonInfo* info = MHD_get_daemon_info(m_pDaemon, MHD_DAEMON_INFO_BIND_PORT);
    m_uPort = info ? info->port : port;
    return true;
}

void HttpServer::stop() {
    // Clearing the pointer afterwards lets the destructor call this again after an explicit stop.
    if (m_pDaemon) MHD_stop_daemon(m_pDaemon);
    m_pDaemon = nullptr;
}

}  // namespace qsrv
