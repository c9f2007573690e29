#pragma once
// One HTTP exchange at a time, as the online service's worker makes them:
// a request goes out and its answer (or the lack of one) comes back. The
// desktop does it with libcurl; tests put a transport of their own in.

#include <atomic>
#include <string>
#include <utility>
#include <vector>

namespace qhost {

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    int timeoutMilliseconds = 10000;  // the whole exchange
};

struct HttpResponse {
    int status = 0;  // 0: no answer (refused, timed out, cut off)
    std::string body;
    int retryAfterSeconds = -1;  // from a Retry-After header, when there was one
    std::string error;           // why there was no answer
    // A transport that never blocks (the browser's) answers "later" to a
    // request it has only started: the same request again, once its answer
    // has come, gets that answer.
    bool later = false;
    bool answered() const { return status != 0; }
};

class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    // Blocks until the answer or the timeout (or, if it never blocks,
    // answers `later`); `abort` set (from another thread) cuts a running
    // exchange short.
    virtual HttpResponse exchange(const HttpRequest& request, const std::atomic<bool>& abort) = 0;
};

}  // namespace qhost
