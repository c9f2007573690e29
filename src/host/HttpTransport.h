#pragma once
// One HTTP exchange at a time, as the online service's worker makes them:
// a request goes out and its answer (or the lack of one) comes back. The
// desktop does it with libcurl (CurlTransport), Windows with WinHTTP
// (WinHttpTransport), the browser with fetch; tests put one of their own in.

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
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

// The desktop's own transport: libcurl's on Linux, WinHTTP's on Windows
// (each made in its own file).
std::unique_ptr<HttpTransport> makeDesktopTransport();

// What the desktop's transports do alike, whatever library makes the
// exchange.
namespace http {

// Connecting gets at most this long of the exchange's time.
constexpr int kConnectMilliseconds = 3000;
// The service's answers are a few kilobytes (a board, a page of games):
// one larger than this is no answer, rather than memory taken without end.
constexpr std::size_t kMaxResponseBytes = std::size_t{4} << 20;

int connectMilliseconds(const HttpRequest& request);  // the least of the two
int totalMilliseconds(const HttpRequest& request);    // at least 1
// Only the service's own schemes, http:// and https:// (in any case);
// another is no answer, for this reason.
bool allowedUrl(std::string_view url);
std::string notAllowedError();
// A Retry-After value in seconds (at most a day), or -1 when it is not one.
int retryAfterSeconds(std::string_view value);
// The same from a raw header line ("Retry-After: 30\r\n"); -1 for any other header.
int retryAfterFromHeaderLine(std::string_view line);
// Appends a piece of the answer's body, unless that makes it larger than
// kMaxResponseBytes (then nothing is appended and it returns false).
bool appendBody(std::string& body, const char* data, std::size_t size);
// Why an answer over the limit is none.
std::string tooLargeError();

}  // namespace http

}  // namespace qhost
