/*
 * Makes one HTTP exchange at a time look synchronous to its caller on top of WinHTTP's
 * asynchronous calls. exchange() takes the URL apart, opens a connection and a request, then
 * sends, receives the headers and reads the body, each as a step through run(). run() starts the
 * call and sleeps until onStatus(), on a WinHTTP thread, records the completion in the shared
 * Request, or until the deadline or the abort flag ends the wait. The Request is counted by its
 * holders, because closing the handle may be followed by callbacks after exchange() has returned.
 * Errors come back as plain words in the response.
 */
#include "host/WinHttpTransport.h"

#include <windows.h>
#include <winhttp.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/WideText.h"
#include "host/HostLog.h"

namespace qhost {

namespace {

using Clock = std::chrono::steady_clock;

// One request's state, shared by the thread that waits on it and WinHTTP's
// callbacks, which come on threads of their own, sometimes before the call
// that started the work has returned. A request cut short can call back
// after its exchange has returned (Wine ends a pending read only when it
// is done), so whichever of the two lets go last frees it.
struct Request {
    // Guards the plain fields that callbacks write and the waiting thread reads: completed, error,
    // length and secureFailure.
    std::mutex mutex;
    std::condition_variable changed;
    DWORD completed = 0;      // the last completion (WINHTTP_CALLBACK_STATUS_...), 0 while none
    DWORD error = 0;          // why the request failed, with REQUEST_ERROR
    DWORD length = 0;         // bytes read, with READ_COMPLETE
    DWORD secureFailure = 0;  // why a certificate was refused (WINHTTP_CALLBACK_STATUS_FLAG_...)
    std::string body;         // what is sent, and where what comes is read, for as long as WinHTTP may use them
    std::vector<char> buffer = std::vector<char>(64 * 1024);
    // One for exchange(), and a second for the closing callback once the handle carries the
    // context.
    std::atomic<int> holders{1};

    void release() {
        // fetch_sub gives the count from before: the first of two holders sees 2 and leaves the
        // state alone, the second sees 1 and deletes it.
        if (holders.fetch_sub(1) == 1) delete this;
    }
};

void CALLBACK onStatus(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info, DWORD length) {
    // Only the request carries a context; the session and connection are not waited on.
    auto* request = reinterpret_cast<Request*>(context);
    if (!request) return;
    // Handled before the lock is taken, since release() may delete the request and its mutex with
    // it.
    if (status == WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING) {
        request->release();  // nothing more comes
        return;
    }
    std::lock_guard<std::mutex> lock(request->mutex);
    switch (status) {
        case WINHTTP_CALLBACK_STATUS_SECURE_FAILURE:
            // Only noted, without waking the waiter: it is the later REQUEST_ERROR that ends the
            // step, and errorText() then uses these flags to say why.
            if (info) request->secureFailure = *static_cast<const DWORD*>(info);
            return;  // the request's error follows
        case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR:
            request->error = static_cast<const WINHTTP_ASYNC_RESULT*>(info)->dwError;
            break;
        case WINHTTP_CALLBACK_STATUS_READ_COMPLETE: request->length = length; break;
        case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
        case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE: break;
        // Other notices must not count as a completion, or run() would go on before its call had
        // finished.
        default: return;
    }
    // Set last and under the lock, so a waiter that sees it also sees the error or length that
    // belongs to it.
    request->completed = status;
    request->changed.notify_all();
}

std::string certificateProblem(DWORD flags) {
    static const std::pair<DWORD, const char*> kProblems[] = {
        {WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CA, "it is not signed by an authority this system trusts"},
        {WINHTTP_CALLBACK_STATUS_FLAG_CERT_CN_INVALID, "it is for another name"},
        {WINHTTP_CALLBACK_STATUS_FLAG_CERT_DATE_INVALID, "it has expired or is not valid yet"},
        {WINHTTP_CALLBACK_STATUS_FLAG_CERT_REVOKED, "it has been revoked"},
        {WINHTTP_CALLBACK_STATUS_FLAG_CERT_REV_FAILED, "its revocation could not be checked"},
        {WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CERT, "it is not a valid certificate"},
        {WINHTTP_CALLBACK_STATUS_FLAG_CERT_WRONG_USAGE, "it is not for a server"},
        {WINHTTP_CALLBACK_STATUS_FLAG_SECURITY_CHANNEL_ERROR, "the secure channel failed"},
    };
    std::string out;
    // Several flags can be set at once: INVALID_CA with CERT_CN_INVALID gives both reasons, joined
    // by "; ". With no known flag, only the general text is left.
    for (const auto& [flag, words] : kProblems)
        if (flags & flag) out += (out.empty() ? "" : "; ") + std::string(words);
    return out.empty() ? "the secure connection failed" : "the service's certificate was refused: " + out;
}

// The second argument matters only for ERROR_WINHTTP_SECURE_FAILURE; callers with no request yet
// pass 0.
std::string errorText(DWORD error, DWORD secureFailure) {
    switch (error) {
        case ERROR_WINHTTP_CANNOT_CONNECT: return "could not connect to the service";
        case ERROR_WINHTTP_TIMEOUT: return "timed out";
        case ERROR_WINHTTP_NAME_NOT_RESOLVED: return "the service's host name could not be resolved";
        case ERROR_WINHTTP_CONNECTION_ERROR: return "the connection was cut off";
        case ERROR_WINHTTP_INVALID_SERVER_RESPONSE: return "the service's answer was not HTTP";
        case ERROR_WINHTTP_OPERATION_CANCELLED: return "cut short";
        case ERROR_WINHTTP_INVALID_URL:
        case ERROR_WINHTTP_UNRECOGNIZED_SCHEME: return "not a usable address";
        case ERROR_WINHTTP_SECURE_FAILURE: return certificateProblem(secureFailure);
        case ERROR_WINHTTP_SECURE_INVALID_CA:
            return "the service's certificate is not signed by an authority this system trusts";
        case ERROR_WINHTTP_SECURE_CERT_CN_INVALID: return "the service's certificate is for another name";
        case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID: return "the service's certificate has expired or is not valid yet";
        case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
            return "the secure connection failed (its certificate or its encryption was refused)";
        case ERROR_NOT_ENOUGH_MEMORY: return "out of memory";
        default: return "WinHTTP error " + std::to_string(error);
    }
}

// The size passed on is that of T, so T must be the very type the option expects, which is why
// callers spell out DWORD. The result is not reported.
template <typename T>
void setOption(HINTERNET handle, DWORD option, T value) {
    WinHttpSetOption(handle, option, &value, sizeof value);
}

}  // namespace

namespace {

// How one step of a request ended.
enum class Step { Done, Failed, Expired, Aborted };

// Makes one asynchronous call and waits for its completion.
template <typename Call>
Step run(Request& request, Clock::time_point deadline, const std::atomic<bool>& abort, DWORD& error, Call&& call) {
    {
        // Cleared before the call, not after: its completion may arrive before the call returns,
        // and clearing then would wipe it out and leave the wait to run to the deadline. The
        // previous step's completion must go too, or this wait would end at once.
        std::lock_guard<std::mutex> lock(request.mutex);
        request.completed = 0;
        request.error = 0;
    }
    // A call that could not start brings no completion to wait for, so the error is taken from the
    // thread at once.
    if (!call()) {
        error = GetLastError();
        return Step::Failed;
    }
    std::unique_lock<std::mutex> lock(request.mutex);
    // The completion is looked at first, so a step that has finished counts as done even if the
    // deadline passed or abort was set meanwhile.
    while (request.completed == 0) {
        if (abort.load()) return Step::Aborted;
        if (Clock::now() >= deadline) return Step::Expired;
        // Nothing signals the condition when abort is set, so the wait wakes at least about every
        // 20 ms to look at it and at the clock.
        request.changed.wait_for(lock, std::chrono::milliseconds(20));
    }
    if (request.completed != WINHTTP_CALLBACK_STATUS_REQUEST_ERROR) return Step::Done;
    error = request.error;
    return Step::Failed;
}

}  // namespace

// Gives a transport even when WinHTTP could not be set up; its exchanges then answer with an
// error.
std::unique_ptr<HttpTransport> makeDesktopTransport() { return std::make_unique<WinHttpTransport>(); }

// m_pSession is set only at the very end, so each early return leaves it null, which exchange()
// and the destructor check for.
WinHttpTransport::WinHttpTransport() {
    // The system's proxy settings as Windows 8.1 and later find them, else
    // as the older ones keep them.
    HINTERNET session = WinHttpOpen(L"Quovana", WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                                    WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC);
    if (!session)
        session = WinHttpOpen(L"Quovana", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                              WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC);
    if (!session) {
        qe::logPrint(qe::LogPriority::Error, kHostLogTag,
                     "WinHTTP could not be set up (error %lu): the online service cannot be reached", GetLastError());
        return;
    }
    const DWORD callbacks =
        WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS | WINHTTP_CALLBACK_FLAG_HANDLES | WINHTTP_CALLBACK_FLAG_SECURE_FAILURE;
    // Set on the session before any other handle exists, because connections and requests made
    // from it inherit the callback. The HANDLES flag brings the closing notice that frees a
    // Request.
    if (WinHttpSetStatusCallback(session, onStatus, callbacks, 0) == WINHTTP_INVALID_STATUS_CALLBACK) {
        qe::logPrint(qe::LogPriority::Error, kHostLogTag,
                     "WinHTTP took no callback (error %lu): the online service is off", GetLastError());
        // The member never got this session, so the destructor would not close it.
        WinHttpCloseHandle(session);
        return;
    }
    // TLS 1.2 and 1.3 where the system has 1.3, else 1.2 alone.
    DWORD protocols = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2 | WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3;
    // A system that doesn't know TLS 1.3 refuses the whole set of flags, so 1.2 is then asked for
    // by itself.
    if (!WinHttpSetOption(session, WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols, sizeof protocols))
        setOption<DWORD>(session, WINHTTP_OPTION_SECURE_PROTOCOLS, WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2);
    m_pSession = session;
}

WinHttpTransport::~WinHttpTransport() {
    if (m_pSession) WinHttpCloseHandle(m_pSession);
}

// Returns a status only for an answer read to its end; otherwise the body is empty and the error
// says why. It blocks the calling thread for the whole exchange.
HttpResponse WinHttpTransport::exchange(const HttpRequest& request, const std::atomic<bool>& abort) {
    HttpResponse response;
    if (!http::allowedUrl(request.url)) {
        response.error = http::notAllowedError();
        return response;
    }
    if (!m_pSession) {
        response.error = "no HTTP client";
        return response;
    }
    // One deadline for all steps together: of a total of 10000 ms, a send that takes 3000 leaves
    // 7000 for the headers and the body.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(http::totalMilliseconds(request));

    const std::wstring url = qe::widen(request.url);
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    // A length of -1 with a null pointer asks for pointers into the URL instead of copies, so the
    // wide string must stay alive while the parts are used.
    parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts) || parts.dwHostNameLength == 0) {
        response.error = "not a usable address";
        return response;
    }
    // The parts are not ended by a null where they stop inside the URL, so each is copied by its
    // length.
    const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
    std::wstring path(parts.lpszUrlPath ? parts.lpszUrlPath : L"", parts.dwUrlPathLength);
    // The query is a part of its own: for "/board?limit=5" the path is "/board" and the extra info
    // "?limit=5", and without this line the query would be lost.
    if (parts.lpszExtraInfo) path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (path.empty()) path = L"/";
    const bool secure = parts.nScheme == INTERNET_SCHEME_HTTPS;

    HINTERNET connection = WinHttpConnect(m_pSession, host.c_str(), parts.nPort, 0);
    if (!connection) {
        response.error = errorText(GetLastError(), 0);
        return response;
    }
    HINTERNET handle =
        WinHttpOpenRequest(connection, qe::widen(request.method).c_str(), path.c_str(), nullptr, WINHTTP_NO_REFERER,
                           WINHTTP_DEFAULT_ACCEPT_TYPES, secure ? WINHTTP_FLAG_SECURE : 0);
    if (!handle) {
        response.error = errorText(GetLastError(), 0);
        WinHttpCloseHandle(connection);
        return response;
    }
    // On the heap and not the stack, since WinHTTP may still write to its buffer after this
    // function has returned. The body is copied for the same reason: the caller's request need not
    // live that long.
    auto* state = new Request;
    state->body = request.body;
    // Every callback of this request carries its state, from here to its
    // closing, which lets go of it.
    DWORD_PTR context = reinterpret_cast<DWORD_PTR>(state);
    const bool withContext = WinHttpSetOption(handle, WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context) != FALSE;
    // The second holder is the closing callback. Without the context that callback finds no state,
    // so the count must stay at 1 for the release below to free it.
    if (withContext) state->holders = 2;
    // As the curl transport: no redirects to somewhere else, no cookies, and
    // never the Windows user's own credentials to a service that asks.
    setOption<DWORD>(handle, WINHTTP_OPTION_REDIRECT_POLICY, WINHTTP_OPTION_REDIRECT_POLICY_NEVER);
    setOption<DWORD>(handle, WINHTTP_OPTION_DISABLE_FEATURE, WINHTTP_DISABLE_COOKIES);
    setOption<DWORD>(handle, WINHTTP_OPTION_AUTOLOGON_POLICY, WINHTTP_AUTOLOGON_SECURITY_LEVEL_HIGH);
    const int connectMs = http::connectMilliseconds(request);
    const int totalMs = http::totalMilliseconds(request);
    // In order: resolving, connecting, sending, receiving. These limit single operations inside
    // WinHTTP; the deadline in run() limits the exchange as a whole.
    WinHttpSetTimeouts(handle, connectMs, connectMs, totalMs, totalMs);

    std::string headerText;
    for (const auto& [name, value] : request.headers) headerText += name + ": " + value + "\r\n";
    const std::wstring headers = qe::widen(headerText);

    Step step = Step::Failed;
    DWORD error = 0;
    // Keeps how the last step ended, and its error, for the message at the end.
    auto call = [&](auto&& start) {
        step = run(*state, deadline, abort, error, start);
        return step == Step::Done;
    };
    // The steps stop at the first that isn't done. Without a context nothing is sent at all, as no
    // completion could find its way back to the waiting thread.
    const bool answered =
        withContext && call([&] {
            // The size is given twice, as the length sent with this call and as the total, so no
            // separate writing of the body follows.
            const auto size = static_cast<DWORD>(state->body.size());
            return WinHttpSendRequest(handle, headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
                                      headers.empty() ? 0 : static_cast<DWORD>(-1),
                                      size ? state->body.data() : WINHTTP_NO_REQUEST_DATA, size, size, context);
        }) &&
        call([&] { return WinHttpReceiveResponse(handle, nullptr); });
    bool complete = false;
    bool tooLarge = false;
    if (answered) {
        DWORD status = 0;
        DWORD size = sizeof status;
        WinHttpQueryHeaders(handle, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX,
                            &status, &size, WINHTTP_NO_HEADER_INDEX);
        wchar_t retry[64] = {};
        // The size is in bytes and leaves room for the final null: 64 characters of 2 bytes less
        // one make 126. A longer value fails the query, and the header is then ignored.
        size = sizeof retry - sizeof retry[0];
        if (WinHttpQueryHeaders(handle, WINHTTP_QUERY_RETRY_AFTER, WINHTTP_HEADER_NAME_BY_INDEX, retry, &size,
                                WINHTTP_NO_HEADER_INDEX))
            response.retryAfterSeconds = http::retryAfterSeconds(qe::narrow(retry));
        // Each pass reads at most the 64 KiB of the buffer, and may bring less. The loop ends on
        // an empty read, a step that isn't done, or a body over the limit.
        while (call([&] {
            return WinHttpReadData(handle, state->buffer.data(), static_cast<DWORD>(state->buffer.size()), nullptr);
        })) {
            DWORD read = 0;
            {
                std::lock_guard<std::mutex> lock(state->mutex);
                read = state->length;
            }
            // A completed read of no bytes is the end of the body, and the only way an answer
            // counts as complete.
            if (read == 0) {
                complete = true;
                break;
            }
            // The step itself has ended as Done here, so a flag of its own is needed to tell this
            // case apart below.
            if (!http::appendBody(response.body, state->buffer.data(), read)) {
                tooLarge = true;
                break;
            }
        }
        // An answer cut off in its body leaves the status unset, so that half a body is not taken
        // for a 200.
        if (complete) response.status = static_cast<int>(status);
    }
    DWORD secureFailure = 0;
    {
        // The request is still open, so a callback could be writing at this moment.
        std::lock_guard<std::mutex> lock(state->mutex);
        secureFailure = state->secureFailure;
    }
    // Closing is also how a running request is cut short.
    WinHttpCloseHandle(handle);
    WinHttpCloseHandle(connection);
    // The state may be gone after this line, or still be held until the closing callback comes;
    // either way it must not be touched again, which is why secureFailure was copied out first.
    state->release();
    // The first two cases come before the step is looked at, because neither left an error code:
    // errorText() would only say "WinHTTP error 0". A retry time from an answer that didn't arrive
    // whole is dropped as well.
    if (!complete) {
        response.body.clear();
        response.retryAfterSeconds = -1;
        if (tooLarge)
            response.error = http::tooLargeError();
        else if (!withContext)
            response.error = "WinHTTP took no request context";
        else if (step == Step::Expired)
            response.error = "timed out after " + std::to_string(totalMs) + " ms";
        else if (step == Step::Aborted)
            response.error = "cut short";
        else
            response.error = errorText(error, secureFailure);
    }
    return response;
}

}  // namespace qhost
