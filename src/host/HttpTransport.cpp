/*
 * Holds the rules the transports share for one exchange: the time it may take, the addresses it
 * may go to, the reading of Retry-After and the limit on the body. The functions keep no state of
 * their own; a body's size so far is that of the string handed to appendBody.
 */
#include "host/HttpTransport.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace qhost::http {

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    // The casts matter: std::tolower is undefined for a negative char other than EOF.
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

}  // namespace

int connectMilliseconds(const HttpRequest& request) {
    return std::max(1, std::min(kConnectMilliseconds, request.timeoutMilliseconds));
}

int totalMilliseconds(const HttpRequest& request) { return std::max(1, request.timeoutMilliseconds); }

bool allowedUrl(std::string_view url) { return startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://"); }

std::string notAllowedError() { return "not an http:// or https:// address"; }

int retryAfterSeconds(std::string_view value) {
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    long long seconds = -1;
    // Reading stops at the first character that is no digit, so "30\r\n" gives 30, while an HTTP
    // date starts with a letter and gives -1.
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
    // A number too large to read is at least a day (its value is left unread).
    if (error == std::errc::result_out_of_range) return end != value.data() && value.front() != '-' ? 86400 : -1;
    if (error != std::errc() || seconds < 0) return -1;
    return static_cast<int>(std::min(seconds, 86400LL));
}

int retryAfterFromHeaderLine(std::string_view line) {
    constexpr std::string_view kName = "retry-after:";
    if (!startsWithNoCase(line, kName)) return -1;
    return retryAfterSeconds(line.substr(kName.size()));
}

bool appendBody(std::string& body, const char* data, std::size_t size) {
    // Subtracting from the limit avoids a sum that could overflow, and the inner min keeps the
    // unsigned difference from wrapping.
    if (size > kMaxResponseBytes - std::min(body.size(), kMaxResponseBytes)) return false;
    body.append(data, size);
    return true;
}

std::string tooLargeError() { return "the answer was larger than " + std::to_string(kMaxResponseBytes >> 20) + " MiB"; }

}  // namespace qhost::http
