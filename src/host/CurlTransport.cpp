/*
 * Carries one HTTP request to its end through a libcurl that is opened at run time. exchange()
 * checks the URL first, then asks curl() for the table of library functions, which is filled on
 * first use and shared after that, and sets up an easy handle for this request alone. While
 * perform runs, libcurl calls back into appendBody, readHeader and progress, which fill the
 * response or read the abort flag. The caller gets either an HTTP status with its body or an error
 * text with an empty body.
 */
#include "host/CurlTransport.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <mutex>
#include <string_view>

#include "engine/Log.h"
#include "host/HostLog.h"

namespace qhost {
namespace {

// libcurl and the thirty-odd libraries it brings are loaded only when a
// service is named, so a game without one maps nothing more at start.
struct Curl {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) init = nullptr;
    CURLcode (*setopt)(CURL*, CURLoption, ...) = nullptr;
    decltype(&curl_easy_perform) perform = nullptr;
    CURLcode (*getinfo)(CURL*, CURLINFO, ...) = nullptr;
    decltype(&curl_easy_cleanup) cleanup = nullptr;
    decltype(&curl_easy_strerror) strerror = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFree = nullptr;
    // True only when every pointer above is bound and the global setup has succeeded; it must be
    // checked before calling through them.
    bool loaded = false;
};

template <typename F>
bool bind(void* library, const char* name, F& out) {
    out = reinterpret_cast<F>(dlsym(library, name));
    return out != nullptr;
}

const Curl& curl() {
    // A function-local static is initialised once, even with several threads calling, so the
    // library is opened a single time. A failure is kept too: later calls get loaded == false
    // without another attempt.
    static const Curl loaded = [] {
        Curl c;
        void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            qe::logPrint(qe::LogPriority::Error, kHostLogTag, "No libcurl (%s): the online service cannot be reached",
                         dlerror());
            return c;
        }
        // The chain stops at the first missing name; the pointers after it stay null and the table
        // counts as not loaded.
        c.loaded = bind(library, "curl_global_init", c.globalInit) && bind(library, "curl_easy_init", c.init) &&
                   bind(library, "curl_easy_setopt", c.setopt) && bind(library, "curl_easy_perform", c.perform) &&
                   bind(library, "curl_easy_getinfo", c.getinfo) && bind(library, "curl_easy_cleanup", c.cleanup) &&
                   bind(library, "curl_easy_strerror", c.strerror) &&
                   bind(library, "curl_slist_append", c.slistAppend) &&
                   bind(library, "curl_slist_free_all", c.slistFree);
        if (c.loaded) c.loaded = c.globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        if (!c.loaded)
            qe::logPrint(qe::LogPriority::Error, kHostLogTag, "libcurl could not be set up: the online service is off");
        return c;
    }();
    return loaded;
}

// Where the answer goes as it comes: its body up to the limit, whether it
// went over.
struct Received {
    std::string* body = nullptr;
    bool tooLarge = false;
};

// libcurl takes a return value other than size * count as a write error and perform fails;
// tooLarge lets exchange() tell this stop from a network failure.
size_t appendBody(char* data, size_t size, size_t count, void* out) {
    auto* received = static_cast<Received*>(out);
    if (http::appendBody(*received->body, data, size * count)) return size * count;
    received->tooLarge = true;
    return 0;  // ends the exchange
}

size_t readHeader(char* data, size_t size, size_t count, void* out) {
    const int seconds = http::retryAfterFromHeaderLine(std::string_view(data, size * count));
    // A negative number means the line gave no wait, so a value stored by an earlier line stays.
    if (seconds >= 0) *static_cast<int*>(out) = seconds;
    return size * count;
}

// libcurl calls this repeatedly during a transfer; a nonzero return makes perform fail, so setting
// the flag from another thread ends a running exchange.
int progress(void* abort, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(abort)->load() ? 1 : 0;
}

}  // namespace

std::unique_ptr<HttpTransport> makeDesktopTransport() { return std::make_unique<CurlTransport>(); }

CurlTransport::CurlTransport() = default;

CurlTransport::~CurlTransport() = default;

HttpResponse CurlTransport::exchange(const HttpRequest& request, const std::atomic<bool>& abort) {
    HttpResponse response;
    if (!http::allowedUrl(request.url)) {
        response.error = http::notAllowedError();
        return response;
    }
    const Curl& lib = qhost::curl();
    CURL* curl = lib.loaded ? lib.init() : nullptr;
    if (!curl) {
        response.error = "no HTTP client";
        return response;
    }
    curl_slist* headers = nullptr;
    // libcurl copies each line, so the temporary string may go at once; the list itself must live
    // until perform has returned.
    for (const auto& [name, value] : request.headers) headers = lib.slistAppend(headers, (name + ": " + value).c_str());
    // An empty Expect: no 100-continue round trip before a replay's bytes.
    headers = lib.slistAppend(headers, "Expect:");
    lib.setopt(curl, CURLOPT_URL, request.url.c_str());
    lib.setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    // A POST or PUT with an empty body still gets these options and announces a length of 0, while
    // a GET without a body skips them. libcurl does not copy the bytes, so the request must
    // outlive perform; the explicit size lets them contain zeros.
    if (request.method == "POST" || request.method == "PUT" || !request.body.empty()) {
        lib.setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        lib.setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }
    lib.setopt(curl, CURLOPT_HTTPHEADER, headers);
    lib.setopt(curl, CURLOPT_NOSIGNAL, 1L);
    lib.setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(http::connectMilliseconds(request)));
    lib.setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(http::totalMilliseconds(request)));
    // Only the service's own scheme; no redirects to somewhere else.
    lib.setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    lib.setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    lib.setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    Received received{&response.body};
    lib.setopt(curl, CURLOPT_WRITEDATA, &received);
    lib.setopt(curl, CURLOPT_HEADERFUNCTION, readHeader);
    lib.setopt(curl, CURLOPT_HEADERDATA, &response.retryAfterSeconds);
    lib.setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
    lib.setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(&abort));
    // Progress calls are off by default; without this line the abort flag would go unread.
    lib.setopt(curl, CURLOPT_NOPROGRESS, 0L);
    const CURLcode code = lib.perform(curl);
    // CURLE_OK means that an answer came, not that it was a good one: a 404 lands here with its
    // status and body.
    if (code == CURLE_OK) {
        long status = 0;
        lib.getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        response.status = static_cast<int>(status);
    } else {
        response.error = received.tooLarge ? http::tooLargeError() : lib.strerror(code);
        // Part of a body or a retry time may have arrived before the failure; both are taken back.
        response.body.clear();
        response.retryAfterSeconds = -1;
    }
    lib.slistFree(headers);
    lib.cleanup(curl);
    return response;
}

}  // namespace qhost
