/*
 * Turns the page's asynchronous fetch into a call that is repeated until it has an answer. The
 * first exchange for a request starts a fetch and remembers its id; later ones ask the page for
 * that id's status. Once it is there, the answer is copied out of the page's table and both sides
 * forget the id. The length, retry and take calls rely on this order, as they read an entry that
 * exists only after the status has stopped being -1.
 */
#include "web/FetchTransport.h"

#include <emscripten.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <vector>

// The page keeps each fetch's answer until it is taken.
// clang-format off
EM_JS(int, quovana_fetch_start, (const char* method, const char* url, const char* headers, const char* body,
                                 int length, int timeout), {
    const fetches = Module.quovanaFetches || (Module.quovanaFetches = { next: 1, done: {} });
    const id = fetches.next++;
    const init = { method: UTF8ToString(method), headers: JSON.parse(UTF8ToString(headers)) };
    if (length > 0) init.body = HEAPU8.slice(body, body + length);
    const controller = new AbortController();
    init.signal = controller.signal;
    const timer = setTimeout(function () { controller.abort(); }, timeout);
    fetch(UTF8ToString(url), init)
        .then(function (response) {
            // The body is awaited inside the chain, so the timeout covers the download as well as
            // the headers.
            return response.arrayBuffer().then(function (buffer) {
                // A missing header or one in date form parses to NaN and is passed on as -1; "120"
                // gives 120.
                const retry = parseInt(response.headers.get('Retry-After'), 10);
                fetches.done[id] = { status: response.status, bytes: new Uint8Array(buffer),
                                     retryAfter: isNaN(retry) ? -1 : retry };
            });
        })
        .catch(function (error) { fetches.done[id] = { status: 0, bytes: new Uint8Array(0), retryAfter: -1 }; })
        .finally(function () { clearTimeout(timer); });
    return id;
});
// -1 means still under way, 0 that the fetch failed or was aborted.
EM_JS(int, quovana_fetch_status, (int id), {
    const done = Module.quovanaFetches && Module.quovanaFetches.done[id];
    return done ? done.status : -1;
});
EM_JS(int, quovana_fetch_length, (int id), { return Module.quovanaFetches.done[id].bytes.length; });
EM_JS(int, quovana_fetch_retry_after, (int id), { return Module.quovanaFetches.done[id].retryAfter; });
// The caller provides room for the whole body. The entry is deleted, so an id can be taken once.
EM_JS(void, quovana_fetch_take, (int id, char* out), {
    HEAPU8.set(Module.quovanaFetches.done[id].bytes, out);
    delete Module.quovanaFetches.done[id];
});
// clang-format on

namespace qhost {

HttpResponse FetchTransport::exchange(const HttpRequest& request, const std::atomic<bool>&) {
    const double now = emscripten_get_now();
    // Repeats are recognised by method, URL and a hash of the body.
    const std::string key =
        request.method + " " + request.url + " " + std::to_string(std::hash<std::string>{}(request.body));
    auto kept = m_answers.find(key);
    if (kept != m_answers.end()) {
        if (now - kept->second.at <= kKeepAnswerMilliseconds) return kept->second.response;
        m_answers.erase(kept);
    }
    auto started = m_started.find(key);
    if (started == m_started.end()) {
        nlohmann::json headers = nlohmann::json::object();
        for (const auto& [name, value] : request.headers) headers[name] = value;
        // The page copies the strings and the body during this call, so the temporary from dump()
        // and the request need not outlive it.
        const int id = quovana_fetch_start(request.method.c_str(), request.url.c_str(), headers.dump().c_str(),
                                           request.body.data(), static_cast<int>(request.body.size()),
                                           request.timeoutMilliseconds);
        m_started[key] = id;
        HttpResponse later;
        later.later = true;
        return later;
    }
    const int id = started->second;
    const int status = quovana_fetch_status(id);
    HttpResponse response;
    if (status < 0) {
        response.later = true;
        return response;
    }
    // From here the same request starts a new fetch, unless it is a GET answered from m_answers.
    m_started.erase(started);
    response.status = status;
    response.retryAfterSeconds = quovana_fetch_retry_after(id);
    // The extra byte keeps the buffer non-empty for an empty body; the assign below leaves it out.
    std::vector<char> bytes(static_cast<size_t>(quovana_fetch_length(id)) + 1);
    quovana_fetch_take(id, bytes.data());
    response.body.assign(bytes.data(), bytes.size() - 1);
    if (status == 0) response.error = "no answer";
    // A GET's answer serves its repeats for a moment; anything else is once.
    if (request.method == "GET") m_answers[key] = {now, response};
    return response;
}

}  // namespace qhost
