// What the desktop's transports read alike: Retry-After, in a header line
// (curl hands over raw lines) or as the value alone (WinHTTP's query).
#include <gtest/gtest.h>

#include "host/HttpTransport.h"

namespace {

// -1 stands for no usable wait, which differs from 0, a wait of no time. Values above a day are
// cut to 86400, and the name must match in full though in any case.
TEST(HttpTransportRules, RetryAfterIsReadInSecondsAndOnlyFromItsOwnHeader) {
    const struct {
        const char* line;
        int seconds;
    } kCases[] = {
        {"Retry-After: 30\r\n", 30},
        {"retry-after:7", 7},
        {"RETRY-AFTER: \t 0\r\n", 0},
        {"Retry-After: 999999999999999999999\r\n", 86400},  // too large to read: a day
        {"Retry-After: 90000\r\n", 86400},
        {"Retry-After: -5\r\n", -1},
        {"Retry-After: Wed, 21 Oct 2026 07:28:00 GMT\r\n", -1},  // a date is not read
        {"Retry-After:\r\n", -1},
        {"Retry-Afterwards: 5\r\n", -1},
        {"X-Retry-After: 5\r\n", -1},
        {"Content-Length: 5\r\n", -1},
        {"", -1},
    };
    for (const auto& c : kCases) EXPECT_EQ(qhost::http::retryAfterFromHeaderLine(c.line), c.seconds) << c.line;
    // Here the value comes alone, without its header name.
    EXPECT_EQ(qhost::http::retryAfterSeconds("12"), 12);
    EXPECT_EQ(qhost::http::retryAfterSeconds(""), -1);
}

TEST(HttpTransportRules, TheBodyStopsAtItsLimitAndOnlyHttpAddressesGo) {
    std::string body;
    // Two halves fill the limit exactly, so the refusal below is caused by a single byte too many.
    const std::string chunk(qhost::http::kMaxResponseBytes / 2, 'q');
    EXPECT_TRUE(qhost::http::appendBody(body, chunk.data(), chunk.size()));
    EXPECT_TRUE(qhost::http::appendBody(body, chunk.data(), chunk.size()));
    EXPECT_EQ(body.size(), qhost::http::kMaxResponseBytes);
    EXPECT_FALSE(qhost::http::appendBody(body, "x", 1));
    EXPECT_EQ(body.size(), qhost::http::kMaxResponseBytes) << "nothing more appended";
    // The scheme may be in any case, but must be http or https exactly: "httpx" shares only the
    // beginning.
    for (const char* url : {"http://127.0.0.1:8480/v1", "HTTPS://example.org/"})
        EXPECT_TRUE(qhost::http::allowedUrl(url)) << url;
    for (const char* url : {"ftp://example.org/", "file:///etc/passwd", "httpx://a", "//example.org", ""})
        EXPECT_FALSE(qhost::http::allowedUrl(url)) << url;
    qhost::HttpRequest request;
    // Connecting may not outlast the whole request: 800 stays 800, while 8000 is held to
    // kConnectMilliseconds.
    request.timeoutMilliseconds = 800;
    EXPECT_EQ(qhost::http::connectMilliseconds(request), 800);
    request.timeoutMilliseconds = 8000;
    EXPECT_EQ(qhost::http::connectMilliseconds(request), qhost::http::kConnectMilliseconds);
    // Raised to 1, since curl takes a timeout of 0 as no limit.
    request.timeoutMilliseconds = 0;
    EXPECT_EQ(qhost::http::totalMilliseconds(request), 1);
}

}  // namespace
