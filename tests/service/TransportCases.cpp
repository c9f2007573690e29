/*
 * Puts one HTTP transport through a fixed series of exchanges and returns the failures as
 * sentences, so that a caller without a test framework can use it. Each exchange goes through a
 * helper that builds the request, times it and can raise the abort flag from a second thread. The
 * result is then judged, and a failed case is recorded without stopping the later ones. The cases
 * share one transport and run in order, which matters after the aborted exchange, where the
 * following request shows that the transport still works.
 */
#include "TransportCases.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace qt {

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
    qhost::HttpResponse response;
    long long milliseconds = 0;
};

// `timeout` and `abortAfter` are in milliseconds. A negative `abortAfter` starts no second thread,
// so the flag stays false throughout; 0 raises it as soon as that thread runs.
Run fetch(qhost::HttpTransport& transport, const std::string& method, const std::string& url,
          const std::string& body = "", int timeout = 10000, int abortAfter = -1) {
    qhost::HttpRequest request;
    request.method = method;
    request.url = url;
    request.body = body;
    request.timeoutMilliseconds = timeout;
    // The echo cases expect this value back as the second line of the answer, so changing "seven"
    // here means changing it there too.
    request.headers.emplace_back("X-Quovana-Check", "seven");
    if (!body.empty()) request.headers.emplace_back("Content-Type", "application/octet-stream");
    std::atomic<bool> abort{false};
    std::thread aborter;
    if (abortAfter >= 0)
        aborter = std::thread([&abort, abortAfter] {
            std::this_thread::sleep_for(std::chrono::milliseconds(abortAfter));
            abort = true;
        });
    const Clock::time_point start = Clock::now();
    Run run;
    run.response = transport.exchange(request, abort);
    run.milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    // The thread writes to the local `abort`, and destroying a joinable std::thread ends the
    // program, so it must be joined before returning. The time is taken first, so waiting for a
    // sleeping aborter does not count as exchange time.
    if (aborter.joinable()) aborter.join();
    return run;
}

// Gives for example `status 404, 9 bytes, 12 ms`; an error text, when there is one, is put in
// quotes between the size and the time.
std::string describe(const Run& run) {
    return "status " + std::to_string(run.response.status) + ", " + std::to_string(run.response.body.size()) +
           " bytes" + (run.response.error.empty() ? "" : ", error \"" + run.response.error + "\"") + ", " +
           std::to_string(run.milliseconds) + " ms";
}

// No answer, with a reason, and nothing of a body.
bool none(const Run& run) {
    return !run.response.answered() && !run.response.error.empty() && run.response.body.empty();
}

}  // namespace

std::vector<std::string> checkTransport(qhost::HttpTransport& transport, const TransportPlaces& places,
                                        std::vector<std::string>& notes) {
    std::vector<std::string> failed;
    // Takes the whole run so that the failure text can show what really came back, beside what was
    // wanted.
    auto expect = [&failed](bool held, const std::string& what, const Run& run) {
        if (!held) failed.push_back(what + " (" + describe(run) + ")");
    };

    Run run = fetch(transport, "POST", places.base + "/v1/players", "{}");
    expect(run.response.status == 201 && run.response.body.find("\"token\"") != std::string::npos,
           "POST /v1/players answers 201 with a token", run);
    run = fetch(transport, "GET", places.base + "/nothing");
    expect(run.response.status == 404 && run.response.body.find("not_found") != std::string::npos,
           "a missing page is 404, with its body", run);

    // A replay's bytes: every value, NULs too, larger than one read.
    std::string replay(300 * 1024, '\0');
    // The index is scaled and shifted so that neighbouring bytes differ: i = 0 gives 0, and i = 1
    // gives 7919 >> 3 = 989, which is 221 as a byte. Since the very first byte is NUL, a transport
    // that took the body for a C string would send nothing of it.
    for (size_t i = 0; i < replay.size(); ++i) replay[i] = static_cast<char>((i * 7919) >> 3);
    for (const char* method : {"POST", "PUT", "DELETE"}) {
        run = fetch(transport, method, places.base + "/echo", replay);
        // The echo is the method, the check header and the body, a line break after the first two.
        // For POST that is 5 + 6 + 307200 = 307211 bytes, and a single changed or lost byte fails
        // the comparison.
        expect(run.response.status == 200 && run.response.body == std::string(method) + "\nseven\n" + replay,
               std::string(method) + " sends its headers and body as they are", run);
    }
    run = fetch(transport, "GET", places.base + "/echo?a=1&b=%20");
    expect(run.response.status == 200 && run.response.body == "GET\nseven\n", "GET with a query and no body", run);

    const size_t limit = qhost::http::kMaxResponseBytes;
    // This request and the next sit on either side of the boundary: exactly `limit` bytes must
    // arrive, and one byte more must give an error with an empty body, not a shortened one.
    run = fetch(transport, "GET", places.base + "/big?bytes=" + std::to_string(limit));
    expect(run.response.status == 200 && run.response.body.size() == limit, "an answer at the size limit arrives whole",
           run);
    run = fetch(transport, "GET", places.base + "/big?bytes=" + std::to_string(limit + 1));
    expect(none(run), "an answer over the size limit is none", run);
    notes.push_back("over the size limit: " + run.response.error);

    run = fetch(transport, "GET", places.base + "/retry");
    expect(run.response.status == 429 && run.response.retryAfterSeconds == 7, "429 with its Retry-After", run);
    run = fetch(transport, "GET", places.base + "/v1/players/me");
    // -1 is the value for an absent header, which keeps it apart from a Retry-After of 0. Coming
    // right after the 429, this also shows that the 7 is not carried over.
    expect(run.response.status == 200 && run.response.retryAfterSeconds == -1, "no Retry-After, none read", run);
    run = fetch(transport, "GET", places.base + "/redirect");
    expect(run.response.status == 302, "a redirect is an answer, not followed", run);

    // The answer comes after 4 s: the exchange's time and the abort flag each end it long before.
    run = fetch(transport, "GET", places.base + "/slow?ms=4000", "", 500);
    // The 3000 ms bound leaves 2500 ms of slack over the 500 ms limit for a loaded machine, yet
    // stays under the 4000 ms at which the answer would come, so a transport that simply waited
    // fails.
    expect(none(run) && run.milliseconds < 3000, "the exchange's time limit holds", run);
    notes.push_back("past its time: " + run.response.error + " after " + std::to_string(run.milliseconds) + " ms");
    // The time limit is 20000 ms here, so an end before 3000 ms can come from the abort flag,
    // raised after about 300 ms, and not from the timeout.
    run = fetch(transport, "GET", places.base + "/slow?ms=4000", "", 20000, 300);
    expect(none(run) && run.milliseconds < 3000, "the abort flag cuts a running exchange short", run);
    notes.push_back("aborted: " + run.response.error + " after " + std::to_string(run.milliseconds) + " ms");
    run = fetch(transport, "GET", places.base + "/v1/players/me");
    expect(run.response.status == 200, "the next exchange after a cut one is answered", run);

    run = fetch(transport, "GET", places.closed + "/healthz");
    expect(none(run), "nothing listening is no answer, with a reason", run);
    notes.push_back("nothing listening: " + run.response.error);
    for (const std::string url : {"ftp://127.0.0.1/", "file:///etc/hosts", "127.0.0.1/v1/players/me"}) {
        run = fetch(transport, "GET", url);
        expect(none(run), "only http:// and https://: " + url, run);
    }
    // An empty `untrusted` means the caller has no such service, and the case is left out without
    // counting as failed.
    if (!places.untrusted.empty()) {
        run = fetch(transport, "GET", places.untrusted + "/v1/players/me");
        expect(none(run), "https to a certificate the system does not trust is refused", run);
        notes.push_back("untrusted certificate: " + run.response.error);
    }
    return failed;
}

}  // namespace qt
