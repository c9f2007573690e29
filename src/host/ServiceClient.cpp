/*
 * Turns each operation of the service into one HTTP exchange and its JSON answer into plain
 * structs. Every request goes through call(), which builds the headers, runs the transport and
 * sorts the result into an Outcome that tells the caller whether to go on, wait, try again or give
 * up. The operations then parse the body only when the outcome is Done, so on failure the caller's
 * output arguments keep what they held. Nothing here loops or sleeps: repeating a request is left
 * to the caller.
 */
#include "host/ServiceClient.h"

#include <algorithm>

#include "host/ServiceJson.h"

namespace qhost {
namespace {

using json::Json;

BoardRow readRow(const Json& row) {
    BoardRow out;
    out.rank = json::integer(row, "rank");
    out.player = json::text(row, "player");
    out.name = json::text(row, "name");
    out.score = json::count(row, "score");
    out.submission = json::text(row, "submission");
    return out;
}

// Reads both a single submission and the items of a list. Unlike a board row, where "rank" is a
// plain number, here it is an object whose "all" member is taken; without it rankAll keeps its
// default.
Submission readSubmissionJson(const Json& doc) {
    Submission out;
    out.id = json::text(doc, "submission");
    out.state = json::text(doc, "state");
    out.claimed = json::count(doc, "claimed");
    out.score = json::count(doc, "score");
    out.reason = json::text(doc, "reason");
    out.received = json::text(doc, "received");
    if (const Json* rank = json::field(doc, "rank")) out.rankAll = json::integer(*rank, "all");
    return out;
}

}  // namespace

// Trailing slashes are dropped because each path passed to call() starts with one. The abort flag
// is an atomic, which cannot be copied, so the client refers to the caller's own flag and must not
// outlive it.
ServiceClient::ServiceClient(std::string baseUrl, HttpTransport& transport, const std::atomic<bool>& abort)
    : m_strBase(std::move(baseUrl)), m_transport(transport), m_abort(abort) {
    while (!m_strBase.empty() && m_strBase.back() == '/') m_strBase.pop_back();
}

Submission ServiceClient::readSubmission(const std::string& jsonText) {
    return readSubmissionJson(json::parse(jsonText));
}

// A null `account` sends the request without an Authorization header, as the public boards and the
// creation of a player need; a null `contentType` and an empty key likewise leave their headers
// out.
ApiAnswer ServiceClient::call(const std::string& method, const std::string& path, const ServiceAccount* account,
                              const std::string& body, const char* contentType, const std::string& idempotencyKey) {
    HttpRequest request;
    request.method = method;
    request.url = m_strBase + path;
    request.body = body;
    request.timeoutMilliseconds = m_iTimeoutMilliseconds;
    request.headers.emplace_back("Accept", "application/json");
    if (contentType) request.headers.emplace_back("Content-Type", contentType);
    if (account) request.headers.emplace_back("Authorization", "Bearer " + account->token);
    if (!idempotencyKey.empty()) request.headers.emplace_back("Idempotency-Key", idempotencyKey);
    ApiAnswer answer;
    answer.response = m_transport.exchange(request, m_abort);
    const int status = answer.response.status;
    // Only error answers are parsed here, for their code and message; a successful body is left to
    // the calling method, which knows its shape.
    if (status >= 400) {
        const Json doc = json::parse(answer.response.body);
        answer.errorCode = json::text(doc, "error");
        answer.message = json::text(doc, "message");
    }
    // The order matters: an exchange marked as later has no result yet, so it must be caught
    // before the test for a missing answer would class it as a failure to retry.
    if (answer.response.later) {
        answer.outcome = Outcome::Later;
    } else if (!answer.response.answered()) {
        answer.outcome = Outcome::Retry;
        answer.message = answer.response.error;
    } else if (status >= 200 && status < 300) {
        answer.outcome = Outcome::Done;
    } else if (status == 401) {
        // Kept apart from Refused because it concerns the account's token, not the content of this
        // one request.
        answer.outcome = Outcome::Unauthorised;
    } else if (status == 408 || status == 429 || status >= 500) {
        // Timeouts, rate limits and server errors may pass, so the same request is worth sending
        // again. Any other status, such as 404 or 422, falls through to Refused.
        answer.outcome = Outcome::Retry;
    } else {
        answer.outcome = Outcome::Refused;
    }
    // Gives each failure some text to show: the service's message first, then its error code, then
    // the status. A 503 with only the code "busy" gives "busy"; a 404 with neither gives "HTTP
    // 404".
    if (answer.outcome != Outcome::Done && answer.outcome != Outcome::Later && answer.message.empty())
        answer.message = answer.errorCode.empty() ? "HTTP " + std::to_string(status) : answer.errorCode;
    return answer;
}

ApiAnswer ServiceClient::createPlayer(ServiceAccount& account) {
    ApiAnswer answer = call("POST", "/v1/players", nullptr, "{}", "application/json");
    if (answer.outcome != Outcome::Done) return answer;
    const Json doc = json::parse(answer.response.body);
    account.id = json::text(doc, "id");
    account.token = json::text(doc, "token");
    account.name = json::text(doc, "name");
    // A success status without an id or token is of no use as an account, so it is turned into
    // Retry. By then `account` has already been overwritten, so callers must go by the outcome.
    if (!account.valid()) {
        answer.outcome = Outcome::Retry;
        answer.message = "the service's answer had no account";
    }
    return answer;
}

ApiAnswer ServiceClient::me(const ServiceAccount& account, std::string& name) {
    ApiAnswer answer = call("GET", "/v1/players/me", &account, "", nullptr);
    // The old name is passed as the fallback, so an answer without one leaves it unchanged.
    if (answer.outcome == Outcome::Done) name = json::text(json::parse(answer.response.body), "name", name);
    return answer;
}

ApiAnswer ServiceClient::rename(const ServiceAccount& account, const std::string& name, std::string& stored) {
    ApiAnswer answer = call("PUT", "/v1/players/me", &account, Json{{"name", name}}.dump(), "application/json");
    // Takes the name from the answer, since the service may keep a different form than was asked
    // for; the requested name stands in if the answer has none.
    if (answer.outcome == Outcome::Done) stored = json::text(json::parse(answer.response.body), "name", name);
    return answer;
}

ApiAnswer ServiceClient::deletePlayer(const ServiceAccount& account) {
    return call("DELETE", "/v1/players/me", &account, "", nullptr);
}

// The replay is sent as raw bytes, with no separate score. `key` must stay the same when a send is
// repeated, so that the service can recognise a replay it received although its answer was lost.
ApiAnswer ServiceClient::postScore(const ServiceAccount& account, const std::string& key, const std::string& replay,
                                   std::string& submission) {
    ApiAnswer answer = call("POST", "/v1/scores", &account, replay, "application/octet-stream", key);
    if (answer.outcome == Outcome::Done) submission = json::text(json::parse(answer.response.body), "submission");
    return answer;
}

ApiAnswer ServiceClient::postAchievements(const ServiceAccount& account, const std::vector<std::string>& unlocks,
                                          const std::vector<std::pair<std::string, float>>& progress) {
    // Made an array explicitly, so that with no progress it is sent as [] and not as null.
    Json steps = Json::array();
    // Percentages are held to 0 to 100 before sending: 104.5 goes out as 100 and -3 as 0.
    for (const auto& [id, percent] : progress)
        steps.push_back({{"id", id}, {"percent", std::clamp(static_cast<double>(percent), 0.0, 100.0)}});
    return call("POST", "/v1/achievements", &account, Json{{"unlocks", unlocks}, {"progress", steps}}.dump(),
                "application/json");
}

ApiAnswer ServiceClient::submissions(const ServiceAccount& account, int limit, std::vector<Submission>& out) {
    ApiAnswer answer = call("GET", "/v1/players/me/submissions?limit=" + std::to_string(limit), &account, "", nullptr);
    if (answer.outcome != Outcome::Done) return answer;
    // Cleared only after a Done answer, so a failed refresh leaves the earlier list in place.
    out.clear();
    const Json doc = json::parse(answer.response.body);
    for (const Json& item : json::array(doc, "submissions")) out.push_back(readSubmissionJson(item));
    return answer;
}

// Fills the total and the top rows and marks the board as loaded, but leaves rank and `around`
// alone; boardAroundMe() fills those, so both can work on the same Board in turn.
ApiAnswer ServiceClient::board(const std::string& name, int limit, Board& out) {
    ApiAnswer answer =
        call("GET", "/v1/boards/" + name + "?offset=0&limit=" + std::to_string(limit), nullptr, "", nullptr);
    if (answer.outcome != Outcome::Done) return answer;
    const Json doc = json::parse(answer.response.body);
    out.board = name;
    out.total = json::integer(doc, "total");
    out.top.clear();
    for (const Json& row : json::array(doc, "rows")) out.top.push_back(readRow(row));
    out.loaded = true;
    return answer;
}

// Needs the account, since "me" in the path is resolved from its token. It does not set `loaded`.
ApiAnswer ServiceClient::boardAroundMe(const ServiceAccount& account, const std::string& name, int around, Board& out) {
    ApiAnswer answer =
        call("GET", "/v1/boards/" + name + "/me?around=" + std::to_string(around), &account, "", nullptr);
    if (answer.outcome != Outcome::Done) return answer;
    const Json doc = json::parse(answer.response.body);
    out.rank = json::integer(doc, "rank");
    out.around.clear();
    for (const Json& row : json::array(doc, "rows")) out.around.push_back(readRow(row));
    return answer;
}

// Asks without an account, as the rates cover all players. The braces below fill AchievementRate
// by position, so their order must follow the order of its members.
ApiAnswer ServiceClient::achievementRates(std::vector<AchievementRate>& out, std::int64_t& players) {
    ApiAnswer answer = call("GET", "/v1/achievements", nullptr, "", nullptr);
    if (answer.outcome != Outcome::Done) return answer;
    const Json doc = json::parse(answer.response.body);
    players = json::integer(doc, "players");
    out.clear();
    for (const Json& item : json::array(doc, "achievements"))
        out.push_back({json::text(item, "id"), json::number(item, "rate"), json::integer(item, "unlocked")});
    return answer;
}

}  // namespace qhost
