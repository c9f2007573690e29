/*
 * Answers the calls of the score service. handle() passes a request to route(), which checks the
 * body's size, splits the path and, for calls that need one, finds the player by token before
 * choosing the method. Those methods check their input, ask the Store and mostly answer in JSON;
 * paths outside /v1 lead to the health check, the metrics or the web pages. Every response leaves
 * with a short route label. m_configMutex guards the configuration and m_pageMutex the kept board
 * pages, and the two are never held together.
 */
#include "server/Api.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <ctime>

#include "replay/ReplayFile.h"
#include "server/AchievementIds.h"
#include "server/Names.h"
#include "server/Pages.h"
#include "server/Tokens.h"

using json = nlohmann::json;

namespace qsrv {

namespace {

// Seconds, as text for the Retry-After header of the 503 answers.
constexpr const char* kRetryLater = "5";

// Leaves the content type at the Response's default; replay(), healthz() and metrics() set their
// own.
Response ok(int status, const json& body, const char* route) {
    Response r;
    r.status = status;
    r.body = body.dump();
    r.route = route;
    return r;
}

// Labels an answer made elsewhere, so that an error from jsonError can be returned in one
// expression.
Response routed(Response r, const char* route) {
    r.route = route;
    return r;
}

Response unauthorized() {
    return jsonError(401, "unauthorized", "this call needs a valid token (Authorization: Bearer TOKEN)");
}
Response notFound() { return jsonError(404, "not_found", "there is nothing here"); }
Response badJson() { return jsonError(400, "bad_json", "the body is not the JSON object this call takes"); }

// A number parameter within [low, high], else `otherwise`; false when given and not a number in range.
bool numberParam(const Request& rq, const char* name, long low, long high, long otherwise, long& out) {
    // A parameter given with no value, as in "limit=", counts as not given and takes the default.
    const std::string text = rq.param(name);
    out = otherwise;
    if (text.empty()) return true;
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an old value would make a good number
    // fail.
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    // The whole text must be the number: "20x" stops at the x and is refused. On failure out still
    // holds the default.
    if (*end || errno || v < low || v > high) return false;
    out = v;
    return true;
}

std::optional<json> parseObject(const std::string& body) {
    // With false as the third argument a syntax error gives a discarded value instead of an
    // exception. Arrays and bare values are refused too, so callers can ask for keys straight
    // away.
    json j = json::parse(body, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    return j;
}

// The replay path is built from the submission's id, which is what replay() looks up.
json rowJson(const BoardRow& row) {
    return {{"rank", row.rank},     {"player", row.player},         {"name", row.name},
            {"score", row.score},   {"submission", row.submission}, {"replay", "/v1/replays/" + row.submission},
            {"at", rfc3339(row.at)}};
}

// A player without a row on this board gets null, so playerPublic() still names all three boards.
json bestRow(Store& store, Period period, const std::string& player) {
    auto row = store.bestOf(period, player);
    return row ? rowJson(*row) : json(nullptr);
}

// A player's rows on the three boards, looked up once for all their submissions.
struct BestRows {
    // Indexed by the Period's own number, so All, Week and Day must stay within 0 to 2.
    std::optional<BoardRow> rows[3];
    // Leaves the three rows empty without asking the store, for submissions that cannot have a
    // rank.
    BestRows() = default;
    BestRows(Store& store, const std::string& player) {
        for (Period p : {Period::All, Period::Week, Period::Day}) rows[static_cast<int>(p)] = store.bestOf(p, player);
    }
};

json submissionJson(const Submission& s, const BestRows& best) {
    json j = {{"submission", s.id},
              {"player", s.player},
              {"state", s.state},
              {"claimed", s.claimed},
              {"received", rfc3339(s.received)}};
    // The score appears under its own key only after verification; until then the answer holds
    // just the claimed one.
    if (s.state == "verified" && s.score) {
        j["score"] = *s.score;
        json rank = json::object();
        for (Period p : {Period::All, Period::Week, Period::Day}) {
            const auto& row = best.rows[static_cast<int>(p)];
            // A board row belongs to one submission, the player's best. A verified 500 from a
            // player whose best is 900 shows its score but no rank for that board.
            if (row && row->submission == s.id) rank[periodName(p)] = row->rank;
        }
        if (!rank.empty()) j["rank"] = rank;
    }
    if ((s.state == "rejected" || s.state == "unverifiable") && !s.reason.empty()) j["reason"] = s.reason;
    return j;
}

json submissionJson(Store& store, const Submission& s) {
    // Only a verified submission can show a rank, so the others skip the three board look-ups.
    if (s.state != "verified") return submissionJson(s, BestRows{});
    return submissionJson(s, BestRows(store, s.player));
}

// "/v1/players/ID" -> {"v1", "players", "ID"}; empty segments dropped.
std::vector<std::string> segments(const std::string& path) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at <= path.size()) {
        std::size_t end = path.find('/', at);
        if (end == std::string::npos) end = path.size();
        // Two slashes in a row, or one at the end, make an empty piece that is skipped:
        // "/v1//boards/all/" gives v1, boards, all.
        if (end > at) out.push_back(path.substr(at, end - at));
        // After the last piece this is one past the size, which ends the loop.
        at = end + 1;
    }
    return out;
}

}  // namespace

std::string rfc3339(std::int64_t micros) {
    // The store's times are in microseconds; the fraction is dropped, so 1500000 gives
    // 1970-01-01T00:00:01Z.
    const std::time_t seconds = static_cast<std::time_t>(micros / 1000000);
    std::tm tm{};
    // gmtime_r fills the caller's tm, where gmtime would share one between threads.
    gmtime_r(&seconds, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

Api::Api(Store& store, Metrics& metrics, ApiConfig config)
    : m_store(store), m_metrics(metrics), m_config(std::move(config)) {}

void Api::setPublicUrl(const std::string& url) {
    // route() copies the configuration under the same lock, so a page never sees a half-written
    // address.
    std::lock_guard<std::mutex> lock(m_configMutex);
    m_config.publicUrl = url;
}

std::size_t Api::bodyLimit(const std::string& method, const std::string& path) {
    // A score submission carries a whole replay as its body; the other calls take JSON at most.
    return method == "POST" && path == "/v1/scores" ? kMaxReplayBody : kMaxJsonBody;
}

// The methods below let a failing store throw: Unavailable becomes a 503 with a time to retry, and
// a JSON error that no check caught becomes a 400. Other exceptions pass on to the caller.
Response Api::handle(const Request& rq) {
    try {
        return route(rq);
    } catch (const Unavailable& e) {
        Response r = jsonError(503, "unavailable", "the service cannot store anything just now; try again later");
        r.headers.push_back({"Retry-After", kRetryLater});
        r.route = "unavailable";
        return r;
    } catch (const json::exception&) {
        return routed(badJson(), "bad_json");
    }
}

Response Api::route(const Request& rq) {
    // Checked before any parsing or token look-up, so an oversized body costs neither.
    if (rq.body.size() > bodyLimit(rq.method, rq.path))
        return routed(jsonError(413, "too_large", "the request body is larger than this call takes"), "too_large");
    const std::vector<std::string> s = segments(rq.path);
    const std::string& m = rq.method;
    // HEAD takes the same paths as GET throughout.
    const bool get = m == "GET" || m == "HEAD";
    // The bare "/" has no segments and is a page as well.
    if (s.empty() || s[0] != "v1") {
        if (s.size() == 1 && s[0] == "healthz" && get) return healthz();
        if (s.size() == 1 && s[0] == "metrics" && get) return metrics();
        if (!get) return routed(notFound(), "pages");
        ApiConfig config;
        {
            // Held just for the copy, so rendering a page does not keep setPublicUrl() or other
            // page requests waiting.
            std::lock_guard<std::mutex> lock(m_configMutex);
            config = m_config;
        }
        Response page = renderPage(m_store, config, s);
        page.route = "pages";
        return page;
    }
    // Called only in the branches that need a player, so the open calls cost no token look-up.
    auto authed = [&]() -> std::optional<Player> {
        const std::string auth = rq.header("authorization");
        // rfind from position 0 tests the start of the text alone. The prefix is 7 characters with
        // its space, hence substr(7), and its case must match.
        if (auth.rfind("Bearer ", 0) != 0) return std::nullopt;
        return m_store.playerByToken(auth.substr(7));
    };
    const std::size_t n = s.size();
    if (n >= 2 && s[1] == "players") {
        if (n == 2 && m == "POST") return createPlayer(rq);
        // "me" is taken here before the branch for ids, so it is never looked up as a player. The
        // token is checked before the method: a wrong method gives 401 without a token and 404
        // with one.
        if (n >= 3 && s[2] == "me") {
            auto player = authed();
            if (!player) return routed(unauthorized(), "players_me");
            if (n == 3 && get) return me(rq, *player);
            if (n == 3 && m == "PUT") return renameMe(rq, *player);
            if (n == 3 && m == "DELETE") return deleteMe(*player);
            if (n == 4 && s[3] == "submissions" && get) return mySubmissions(rq, *player);
            if (n == 4 && s[3] == "achievements" && get) return myAchievements(*player);
        } else if (n == 3 && get) {
            return playerPublic(s[2]);
        }
    } else if (n == 2 && s[1] == "scores" && m == "POST") {
        auto player = authed();
        if (!player) return routed(unauthorized(), "scores");
        return submit(rq, *player);
    } else if (n == 3 && s[1] == "submissions" && get) {
        return submission(s[2]);
    } else if (n >= 3 && s[1] == "boards" && get) {
        // An unknown board name leaves this empty and falls through to the 404 at the end.
        auto period = periodNamed(s[2]);
        if (period && n == 3) return board(rq, *period);
        if (period && n == 4 && s[3] == "me") {
            auto player = authed();
            if (!player) return routed(unauthorized(), "board_me");
            return boardAroundMe(rq, *period, *player);
        }
    } else if (n == 3 && s[1] == "replays" && get) {
        return replay(s[2]);
    } else if (n == 2 && s[1] == "achievements") {
        if (get) return globalAchievements();
        if (m == "POST") {
            auto player = authed();
            if (!player) return routed(unauthorized(), "achievements");
            return reportAchievements(rq, *player);
        }
    }
    // Reached by unknown paths and also by known paths with a method they do not take, which get
    // 404 as well.
    return routed(notFound(), "not_found");
}

Response Api::createPlayer(const Request& rq) {
    std::optional<std::string> name;
    // The body is optional: without one, or without a name in it, the store is given no name and
    // the answer shows the one the player ended up with.
    if (!rq.body.empty()) {
        auto body = parseObject(rq.body);
        if (!body) return routed(badJson(), "players");
        if (body->contains("name")) {
            const json& given = (*body)["name"];
            if (!given.is_string()) return routed(jsonError(400, "bad_name", "a name is a string"), "players");
            name = acceptName(given.get<std::string>());
            if (!name) return routed(jsonError(400, "bad_name", "that name is not allowed"), "players");
        }
    }
    const NewPlayer made = m_store.createPlayer(name);
    // The answers of me() and renameMe() leave the token out, so the client has to keep it from
    // this one.
    return ok(201, {{"id", made.player.id}, {"token", made.token}, {"name", made.player.name}}, "players");
}

Response Api::me(const Request&, const Player& player) {
    return ok(200, {{"id", player.id}, {"name", player.name}, {"created", rfc3339(player.created)}}, "players_me");
}

Response Api::renameMe(const Request& rq, const Player& player) {
    auto body = parseObject(rq.body);
    if (!body) return routed(badJson(), "players_me");
    if (!body->contains("name") || !(*body)["name"].is_string())
        return routed(jsonError(400, "bad_name", "the body needs a \"name\""), "players_me");
    auto name = acceptName((*body)["name"].get<std::string>());
    if (!name) return routed(jsonError(400, "bad_name", "that name is not allowed"), "players_me");
    m_store.rename(player.id, *name);
    // Gives back the name as acceptName returned it, which is what was stored, rather than the
    // text sent.
    return ok(200, {{"id", player.id}, {"name", *name}}, "players_me");
}

Response Api::deleteMe(const Player& player) {
    m_store.deletePlayer(player.id);
    Response r;
    r.status = 204;
    r.route = "players_me";
    return r;
}

Response Api::playerPublic(const std::string& id) {
    // A malformed id gets the same 404 as an unknown one and does not reach the store.
    if (!wellFormedId(id)) return routed(notFound(), "player");
    auto player = m_store.player(id);
    if (!player) return routed(notFound(), "player");
    json best = json::object();
    for (Period p : {Period::All, Period::Week, Period::Day}) best[periodName(p)] = bestRow(m_store, p, id);
    return ok(200, {{"id", player->id}, {"name", player->name}, {"best", best}}, "player");
}

// Takes a replay for later checking. Here it is only read and stored with the score it claims; the
// usual answer is 202 with the state pending, and the client asks submission() for the outcome.
Response Api::submit(const Request& rq, const Player& player) {
    const std::string key = rq.header("idempotency-key");
    // The key is optional; an empty one goes to the store as it is.
    if (!key.empty() && !wellFormedId(key, 64))
        return routed(jsonError(400, "bad_request", "Idempotency-Key is 1-64 characters of A-Z a-z 0-9 _ -"), "scores");
    qov::replay::Replay replay;
    std::string error;
    if (!qov::replay::readReplay(rq.body, replay, error))
        return routed(jsonError(400, "not_a_replay", "the body is not a replay the game reads: " + error), "scores");
    // The trailer's score is unsigned and the store takes a signed number. Without this test 2^63
    // would turn negative in the cast below.
    if (replay.trailer.score > static_cast<unsigned long long>(INT64_MAX))
        return routed(jsonError(400, "not_a_replay", "the replay claims a score no game reaches"), "scores");
    Submission made;
    const SubmitOutcome outcome = m_store.submit(player.id, rq.body, static_cast<std::int64_t>(replay.trailer.score),
                                                 replay.header.gameVersion, key, made);
    if (outcome == SubmitOutcome::OtherPlayer)
        return routed(jsonError(409, "duplicate_replay", "this replay was sent by another player"), "scores");
    if (outcome == SubmitOutcome::Repeated) {
        // The state may have moved on since the first sending, so it is read again; made serves if
        // the submission can no longer be found.
        auto now = m_store.submission(made.id);
        return ok(200, submissionJson(m_store, now ? *now : made), "scores");
    }
    return ok(202, {{"submission", made.id}, {"state", "pending"}}, "scores");
}

Response Api::submission(const std::string& id) {
    if (!wellFormedId(id)) return routed(notFound(), "submission");
    auto s = m_store.submission(id);
    if (!s) return routed(notFound(), "submission");
    return ok(200, submissionJson(m_store, *s), "submission");
}

Response Api::mySubmissions(const Request& rq, const Player& player) {
    long limit;
    if (!numberParam(rq, "limit", 1, 100, 20, limit))
        return routed(jsonError(400, "bad_request", "limit is 1-100"), "my_submissions");
    json list = json::array();
    // Looked up once for the whole list: 100 submissions take three board look-ups instead of up
    // to 300.
    const BestRows best(m_store, player.id);
    for (const Submission& s : m_store.submissions(player.id, static_cast<int>(limit)))
        list.push_back(submissionJson(s, best));
    return ok(200, {{"submissions", list}}, "my_submissions");
}

Response Api::board(const Request& rq, Period period) {
    long offset, limit;
    if (!numberParam(rq, "offset", 0, 1000000000, 0, offset) || !numberParam(rq, "limit", 1, 100, 50, limit))
        return routed(jsonError(400, "bad_request", "offset is 0 or more; limit is 1-100"), "board");
    // The first page of each board is what nearly every read asks for: its
    // text is kept with the rows it was written from.
    if (offset == 0) {
        auto top = m_store.top(period);
        // A limit is at most 100, below 128, so no two pairs of board and limit share a key. A
        // Period numbered 1 with limit 50 gives 178.
        const int key = static_cast<int>(period) * 128 + static_cast<int>(limit);
        {
            std::lock_guard<std::mutex> lock(m_pageMutex);
            auto it = m_firstPages.find(key);
            // A kept page is good only while the store still hands out the very top object it was
            // written from; a different object means the page is written anew.
            if (it != m_firstPages.end() && it->second.first == top) {
                Response r;
                r.body = it->second.second;
                r.route = "board";
                return r;
            }
        }
        // The page is built without the lock, so other reads go on meanwhile. Two threads may
        // build the same page, and the later one simply replaces the earlier.
        json rows = json::array();
        for (std::size_t i = 0; i < top->rows.size() && i < static_cast<std::size_t>(limit); ++i)
            rows.push_back(rowJson(top->rows[i]));
        Response r = ok(200, {{"board", periodName(period)}, {"total", top->total}, {"rows", rows}}, "board");
        std::lock_guard<std::mutex> lock(m_pageMutex);
        m_firstPages[key] = {top, r.body};
        return r;
    }
    // Pages further down are not kept; each goes to the store.
    const BoardPage page = m_store.page(period, offset, limit);
    json rows = json::array();
    for (const BoardRow& row : page.rows) rows.push_back(rowJson(row));
    return ok(200, {{"board", periodName(period)}, {"total", page.total}, {"rows", rows}}, "board");
}

Response Api::boardAroundMe(const Request& rq, Period period, const Player& player) {
    long around;
    if (!numberParam(rq, "around", 0, 25, 5, around))
        return routed(jsonError(400, "bad_request", "around is 0-25"), "board_me");
    // What a player without a row on this board gets: a null rank and no rows, with the total
    // filled in below.
    json out = {{"board", periodName(period)}, {"rank", nullptr}, {"rows", json::array()}};
    auto mine = m_store.bestOf(period, player.id);
    const std::int64_t a = around;
    // Ranks count from 1 and offsets from 0. With around 5, rank 10 starts at offset 4 and asks
    // for 11 rows, ranks 5 to 15. Rank 3 is cut off at offset 0 and asks for 8, ranks 1 to 8, so
    // the rows after the player stay five. Without a rank, zero rows are asked for, just to learn
    // the total.
    const BoardPage page = mine ? m_store.page(period, std::max<std::int64_t>(0, mine->rank - 1 - a),
                                               mine->rank - 1 - std::max<std::int64_t>(0, mine->rank - 1 - a) + a + 1)
                                : m_store.page(period, 0, 0);
    out["total"] = page.total;
    if (mine) {
        out["rank"] = mine->rank;
        for (const BoardRow& row : page.rows) out["rows"].push_back(rowJson(row));
    }
    return ok(200, out, "board_me");
}

Response Api::replay(const std::string& id) {
    if (!wellFormedId(id)) return routed(notFound(), "replay");
    // Empty for an unknown id as well as for a replay that is not verified; both give 404.
    auto bytes = m_store.verifiedReplay(id);
    if (!bytes) return routed(notFound(), "replay");
    Response r;
    r.contentType = "application/octet-stream";
    r.body = std::move(*bytes);
    // Lets clients and shared caches keep the replay for a day (86400 seconds).
    r.headers.push_back({"Cache-Control", "public, max-age=86400"});
    r.route = "replay";
    return r;
}

// Checks both lists to the end before the store is called, so one bad entry means that nothing of
// the report is stored. Either list may be absent.
Response Api::reportAchievements(const Request& rq, const Player& player) {
    auto body = parseObject(rq.body);
    if (!body) return routed(badJson(), "achievements");
    std::vector<std::string> unlocks;
    std::vector<std::pair<std::string, double>> progress;
    auto bad = [](const std::string& why) { return routed(jsonError(400, "bad_request", why), "achievements"); };
    if (body->contains("unlocks")) {
        const json& list = (*body)["unlocks"];
        if (!list.is_array() || list.size() > 100) return bad("unlocks is a list of achievement ids");
        for (const json& id : list) {
            if (!id.is_string() || !knownAchievement(id.get<std::string>()))
                return bad("unlocks names an achievement this game does not have");
            unlocks.push_back(id.get<std::string>());
        }
    }
    if (body->contains("progress")) {
        const json& list = (*body)["progress"];
        if (!list.is_array() || list.size() > 100) return bad("progress is a list of {id, percent}");
        for (const json& item : list) {
            if (!item.is_object() || !item.contains("id") || !item["id"].is_string() || !item.contains("percent") ||
                !item["percent"].is_number())
                return bad("progress is a list of {id, percent}");
            const std::string id = item["id"].get<std::string>();
            const double percent = item["percent"].get<double>();
            if (!knownAchievement(id)) return bad("progress names an achievement this game does not have");
            // Written as a negated range so that a NaN, which fails every comparison, would be
            // refused too.
            if (!(percent >= 0.0 && percent <= 100.0)) return bad("percent is 0-100");
            progress.emplace_back(id, percent);
        }
    }
    m_store.report(player.id, unlocks, progress);
    // Counts the entries as sent, so an id listed twice counts twice.
    return ok(200, {{"accepted", unlocks.size() + progress.size()}}, "achievements");
}

Response Api::myAchievements(const Player& player) {
    json list = json::array();
    for (const AchievementState& a : m_store.achievements(player.id))
        list.push_back({{"id", a.id}, {"percent", a.percent}, {"unlocked", a.unlocked}});
    return ok(200, {{"achievements", list}}, "my_achievements");
}

Response Api::globalAchievements() {
    const std::int64_t players = m_store.playerCount();
    const auto counts = m_store.unlockCounts();
    json list = json::array();
    // Goes through the fixed list rather than the counts, so an achievement nobody has unlocked is
    // still listed, with 0, and the order stays the game's.
    for (std::string_view id : kAchievementIds) {
        auto it = counts.find(std::string(id));
        const std::int64_t unlocked = it == counts.end() ? 0 : it->second;
        // The rate is a fraction, not a percentage: 25 unlocks among 100 players give 0.25. With
        // no players it is 0 instead of a division by zero.
        list.push_back({{"id", id},
                        {"unlocked", unlocked},
                        {"rate", players > 0 ? static_cast<double>(unlocked) / static_cast<double>(players) : 0.0}});
    }
    return ok(200, {{"players", players}, {"achievements", list}}, "achievements");
}

Response Api::healthz() {
    Response r;
    r.contentType = "text/plain";
    r.route = "healthz";
    // Asks the store itself, so a running server whose store has stopped answering reports 503.
    if (m_store.healthy()) {
        r.body = "ok\n";
    } else {
        r.status = 503;
        r.body = "the store does not answer\n";
        r.headers.push_back({"Retry-After", kRetryLater});
    }
    return r;
}

Response Api::metrics() {
    // The counters come first as Metrics writes them; the queue's depth and the submission counts
    // are read from the store at each call.
    std::string text = m_metrics.text();
    text += "# TYPE quovana_queue_depth gauge\nquovana_queue_depth " + std::to_string(m_store.queueDepth()) + "\n";
    // One TYPE line covers all the samples after it, which differ only in their state label.
    text += "# TYPE quovana_submissions gauge\n";
    for (const auto& [state, count] : m_store.verdictCounts())
        text += "quovana_submissions{state=\"" + state + "\"} " + std::to_string(count) + "\n";
    Response r;
    // The version is that of the Prometheus text format, not of this service.
    r.contentType = "text/plain; version=0.0.4";
    r.body = std::move(text);
    r.route = "metrics";
    return r;
}

}  // namespace qsrv
