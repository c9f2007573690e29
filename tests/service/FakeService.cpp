/*
 * Answers HTTP requests from players, scores and unlocks held in memory. Control enters through
 * handle, which records the request, applies the fault switches, looks up the player by token and
 * then dispatches on method and path. A posted score starts as pending and appears on a board only
 * once verifyAll has made it verified, since rowsOf works the ranking out afresh from the scores
 * at each call. handle and verifyAll lock m_mutex, while authorised and rowsOf rely on handle
 * already holding it. Ids for players and scores come from one shared counter.
 */
#include "FakeService.h"

#include <algorithm>

namespace qt {
namespace {

using Json = nlohmann::json;

// A null body becomes an empty string rather than the text "null", which is how the 204 of an
// account deletion goes out.
qhost::HttpResponse answer(int status, const Json& body) {
    qhost::HttpResponse response;
    response.status = status;
    response.body = body.is_null() ? "" : body.dump();
    return response;
}

qhost::HttpResponse error(int status, const std::string& code, const std::string& message) {
    return answer(status, {{"error", code}, {"message", message}});
}

// Names are compared exactly, case included. An absent header reads as "", which can never equal
// "Bearer " plus a token, so authorised then finds nobody.
std::string header(const qhost::HttpRequest& request, const std::string& name) {
    for (const auto& [key, value] : request.headers)
        if (key == name) return value;
    return "";
}

}  // namespace

// Compares the whole string, so "POST /v1/scores" is matched as handle recorded it, without any
// query. Attempts that met a fault count too.
int FakeService::count(const std::string& methodAndPath) const {
    return static_cast<int>(std::count(requests.begin(), requests.end(), methodAndPath));
}

// The pointer leads into players, so it holds only until that vector grows or shrinks.
const FakeService::Player* FakeService::authorised(const qhost::HttpRequest& request) const {
    const std::string auth = header(request, "Authorization");
    for (const Player& p : players)
        if (auth == "Bearer " + p.token) return &p;
    return nullptr;
}

// The board's name is ignored: each board gets the same rows.
Json FakeService::rowsOf(const std::string&) const {
    // One row per player: the best verified score, ties to the earlier.
    std::vector<const Score*> best;
    for (const Score& s : scores) {
        if (s.state != "verified") continue;
        auto it = std::find_if(best.begin(), best.end(), [&](const Score* b) { return b->player == s.player; });
        if (it == best.end())
            best.push_back(&s);
        else if (s.claimed > (*it)->claimed)
            *it = &s;
    }
    // Stable, so players with equal scores stay in the order they were first met in scores. They
    // still get separate ranks, such as 1 and 2.
    std::stable_sort(best.begin(), best.end(), [](const Score* a, const Score* b) { return a->claimed > b->claimed; });
    Json rows = Json::array();
    for (size_t i = 0; i < best.size(); ++i) {
        // Stays empty when the score's player is no longer in players.
        std::string name;
        for (const Player& p : players)
            if (p.id == best[i]->player) name = p.name;
        rows.push_back({{"rank", i + 1},
                        {"player", best[i]->player},
                        {"name", name},
                        {"score", best[i]->claimed},
                        {"submission", best[i]->id},
                        {"replay", "/v1/replays/" + best[i]->id}});
    }
    return rows;
}

// judge returns the new state and may write the reason straight into the score. It runs with
// m_mutex held, so it must not call handle. Scores already judged are passed over.
void FakeService::verifyAll(const std::function<std::string(const Score&, std::string&)>& judge) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (Score& s : scores)
        if (s.state == "pending") s.state = judge ? judge(s, s.reason) : "verified";
}

qhost::HttpResponse FakeService::handle(const qhost::HttpRequest& request) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string path = request.url.substr(request.url.find('/', request.url.find("//") + 2));
    const std::string query = path.find('?') == std::string::npos ? "" : path.substr(path.find('?') + 1);
    path = path.substr(0, path.find('?'));
    // Recorded before the faults, so tests can count attempts made while the service is down.
    requests.push_back(request.method + " " + path);
    if (down) {
        qhost::HttpResponse none;
        none.error = "Couldn't connect to server";
        return none;
    }
    if (unavailable > 0) {
        --unavailable;
        qhost::HttpResponse busy = error(503, "unavailable", "the store cannot be written");
        busy.retryAfterSeconds = retryAfterSeconds;
        return busy;
    }
    qhost::HttpResponse out;
    const Player* me = authorised(request);
    // The one POST that needs no token. With the counter at 1 the player is p1 and its token is 64
    // times 'b'; a score posted next is s2.
    if (request.method == "POST" && path == "/v1/players") {
        Player p;
        p.id = "p" + std::to_string(++m_iNext);
        p.token = std::string(64, static_cast<char>('a' + m_iNext % 6));
        p.name = "Player " + p.id;
        players.push_back(p);
        out = answer(201, {{"id", p.id}, {"token", p.token}, {"name", p.name}});
    } else if (path.rfind("/v1/players/me", 0) == 0 || path == "/v1/scores" || path == "/v1/achievements" ||
               path.find("/me") != std::string::npos) {
        // Past this check me is null only for a GET of the achievements, so the branches below may
        // use it freely.
        if (!me && !(path == "/v1/achievements" && request.method == "GET"))
            return error(401, "unauthorized", "no such token");
        if (path == "/v1/players/me" && request.method == "GET") {
            out = answer(200, {{"id", me->id}, {"name", me->name}});
        } else if (path == "/v1/players/me" && request.method == "PUT") {
            const Json body = Json::parse(request.body, nullptr, false);
            const std::string name = body.value("name", "");
            if (name.empty() || name.size() > 16 || name.find("  ") != std::string::npos)
                return error(400, "bad_name", "names are 1 to 16 characters");
            // me points to a const Player, so the entry to change is found again by id.
            for (Player& p : players)
                if (p.id == me->id) p.name = name;
            out = answer(200, {{"id", me->id}, {"name", name}});
        } else if (path == "/v1/players/me" && request.method == "DELETE") {
            // Copied first, because erasing from players leaves me pointing at the wrong place.
            const std::string id = me->id;
            scores.erase(std::remove_if(scores.begin(), scores.end(), [&](const Score& s) { return s.player == id; }),
                         scores.end());
            players.erase(std::remove_if(players.begin(), players.end(), [&](const Player& p) { return p.id == id; }),
                          players.end());
            out = answer(204, nullptr);
        } else if (path == "/v1/scores") {
            if (request.body.rfind("REPLAY", 0) != 0) return error(400, "not_a_replay", "not a replay file");
            const std::string key = header(request, "Idempotency-Key");
            // A repeat from the same player, by key or by identical bytes, gets the existing
            // submission and its present state. This keeps a resend after a lost answer from
            // adding a second score.
            for (const Score& s : scores)
                if (s.player == me->id && ((!key.empty() && s.key == key) || s.bytes == request.body))
                    return answer(200, {{"submission", s.id}, {"state", s.state}});
            Score s;
            s.id = "s" + std::to_string(++m_iNext);
            s.player = me->id;
            s.key = key;
            s.bytes = request.body;
            // Position 7 is just past "REPLAY ", so "REPLAY 1200" claims 1200. The text there must
            // begin with a number, or stoull throws.
            s.claimed = std::stoull(request.body.substr(7));
            scores.push_back(s);
            out = answer(202, {{"submission", s.id}, {"state", "pending"}});
        } else if (path == "/v1/players/me/submissions") {
            Json list = Json::array();
            // Backwards, so the newest submission is listed first.
            for (auto it = scores.rbegin(); it != scores.rend(); ++it) {
                if (it->player != me->id) continue;
                Json item = {{"submission", it->id},
                             {"player", it->player},
                             {"state", it->state},
                             {"claimed", it->claimed},
                             {"received", "2027-01-04T06:00:00Z"}};
                if (it->state == "verified") {
                    item["score"] = it->claimed;
                    // Only the submission that stands as the player's best row finds a match; a
                    // verified but lower one has a score and no rank.
                    for (const Json& row : rowsOf("all"))
                        if (row["submission"] == it->id) item["rank"] = {{"all", row["rank"]}};
                }
                if (!it->reason.empty()) item["reason"] = it->reason;
                list.push_back(item);
            }
            out = answer(200, {{"submissions", list}});
        } else if (path == "/v1/achievements" && request.method == "POST") {
            const Json body = Json::parse(request.body, nullptr, false);
            // Appends without looking for repeats, so a report sent twice shows up twice in
            // unlocks.
            for (const Json& id : body["unlocks"]) unlocks[me->id].push_back(id.get<std::string>());
            out = answer(200, {{"accepted", body["unlocks"].size()}});
        } else if (path == "/v1/achievements") {
            out = answer(200, {{"players", players.size()},
                               {"achievements", {{{"id", "797632"}, {"unlocked", 1}, {"rate", 0.5}}}}});
        } else if (path.size() > 3 && path.substr(path.size() - 3) == "/me") {
            const Json rows = rowsOf("all");
            Json around = Json::array();
            // Stays null while the player has no verified score, and then no neighbours are
            // listed. With rank 5 the rows from 2 to 8 are.
            Json rank = nullptr;
            for (const Json& row : rows)
                if (row["player"] == me->id) rank = row["rank"];
            if (!rank.is_null())
                for (const Json& row : rows)
                    if (std::abs(row["rank"].get<int>() - rank.get<int>()) <= 3) around.push_back(row);
            out = answer(200, {{"board", "all"}, {"total", rows.size()}, {"rank", rank}, {"rows", around}});
        } else {
            return error(404, "not_found", "no such thing");
        }
    } else if (path.rfind("/v1/boards/", 0) == 0) {
        const Json rows = rowsOf(path.substr(11));
        out = answer(200, {{"board", path.substr(11)}, {"total", rows.size()}, {"rows", rows}});
    } else {
        return error(404, "not_found", "no such thing");
    }
    // Reached after the work is done, so the state has changed although the client sees a failure.
    // Refusals and repeated scores returned earlier and do not use up the count.
    if (loseAnswers > 0) {
        --loseAnswers;
        qhost::HttpResponse lost;
        lost.error = "Connection reset by peer";
        return lost;
    }
    return out;
}

}  // namespace qt
