/*
 * Builds the HTML pages for boards, players and single scores. renderPage chooses one by the
 * path's segments; the page functions read the Store, assemble a body and hand it to page, which
 * adds the shared head, style and navigation. The body goes in as it comes, so names and ids must
 * pass through escapeHtml while it is built, whereas page escapes the title itself. Unknown paths,
 * ill-formed ids and records that are not found end in the same 404 page.
 */
#include "server/Pages.h"

#include "server/Tokens.h"

namespace qsrv {

namespace {

// The game's dark panels: a deep blue ground, panels at 85 % with a cyan rim.
const char* kStyle =
    "*{box-sizing:border-box}body{margin:0;background:linear-gradient(#05070F,#0B1330);color:#fff;"
    "font:16px/1.4 system-ui,sans-serif;min-height:100vh}main{max-width:40rem;margin:0 auto;padding:1rem}"
    ".panel{background:rgba(14,26,58,.85);border:2px solid #3FE0FF;border-radius:12px;padding:1rem;"
    "margin:0 0 1rem}h1{color:#FFE23D;font-size:1.6rem;margin:.2rem 0 .8rem}nav a{color:#3FE0FF;margin-right:1rem}"
    "a{color:#3FE0FF}table{width:100%;border-collapse:collapse}td,th{padding:.35rem .25rem;text-align:left}"
    "th{color:#A6A6A6;font-weight:600}tr+tr td{border-top:1px solid rgba(63,224,255,.2)}"
    "td.n{text-align:right;font-variant-numeric:tabular-nums}.score{font-size:2.4rem;color:#FFE23D}"
    ".watch{display:inline-block;background:#3FE0FF;color:#05070F;padding:.6rem 1.2rem;border-radius:8px;"
    "font-weight:700;text-decoration:none}";

// Puts a comma before a digit when the number of digits left is a multiple of three: 1234567 gets
// one with 6 left and one with 3 left, giving 1,234,567. The test on i keeps 123456 from starting
// with a comma.
std::string grouped(std::int64_t n) {
    std::string digits = std::to_string(n), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

// Takes the title as plain text but the body as finished HTML. Escaping the title before the call
// would show entities to the reader.
Response page(int status, const std::string& title, const std::string& body) {
    Response r;
    r.status = status;
    r.contentType = "text/html; charset=utf-8";
    // The policy refuses scripts and outside resources. Inline styles have to be allowed because
    // kStyle is embedded in the page; a page that gains a script or a web font needs this header
    // changed too.
    r.headers.push_back({"Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'; img-src 'self'"});
    r.body =
        "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\"><title>" +
        escapeHtml(title) + " - Quovana</title><style>" + kStyle + "</style></head><body><main>" +
        "<nav class=\"panel\"><a href=\"/\">All time</a><a href=\"/boards/week\">This week</a>"
        "<a href=\"/boards/day\">Today</a></nav>" +
        body + "</main></body></html>";
    return r;
}

Response missing() {
    return page(404, "Not found", "<div class=\"panel\"><h1>Not found</h1><p>There is nothing here.</p></div>");
}

Response boardPage(Store& store, Period period) {
    // Indexed by the numeric value of Period, so the titles must stay in the enum's order;
    // playerPage has a second copy of the list.
    static const char* kTitles[] = {"All time", "This week", "Today"};
    const char* title = kTitles[static_cast<int>(period)];
    auto board = store.top(period);
    std::string body = "<div class=\"panel\"><h1>" + std::string(title) + "</h1>";
    if (board->rows.empty()) {
        body += "<p>No verified scores yet.</p>";
    } else {
        body += "<table><tr><th>#</th><th>Player</th><th class=\"n\">Score</th></tr>";
        for (const BoardRow& row : board->rows) {
            body += "<tr><td>" + std::to_string(row.rank) + "</td><td><a href=\"/players/" + escapeHtml(row.player) +
                    "\">" + escapeHtml(row.name) + "</a></td><td class=\"n\"><a href=\"/scores/" +
                    escapeHtml(row.submission) + "\">" + grouped(row.score) + "</a></td></tr>";
        }
        body += "</table>";
    }
    return page(200, title, body + "</div>");
}

Response playerPage(Store& store, const std::string& id) {
    // The id comes from the URL, so its form is checked before the store is asked.
    if (!wellFormedId(id)) return missing();
    auto player = store.player(id);
    if (!player) return missing();
    std::string body = "<div class=\"panel\"><h1>" + escapeHtml(player->name) + "</h1><table>";
    static const char* kTitles[] = {"All time", "This week", "Today"};
    // Each period gets a table row even without a score in it; a dash then stands in for the rank.
    for (Period p : {Period::All, Period::Week, Period::Day}) {
        auto row = store.bestOf(p, id);
        body += "<tr><th>" + std::string(kTitles[static_cast<int>(p)]) + "</th>";
        if (!row) {
            body += "<td>-</td><td></td></tr>";
        } else {
            body += "<td>#" + std::to_string(row->rank) + "</td><td class=\"n\"><a href=\"/scores/" +
                    escapeHtml(row->submission) + "\">" + grouped(row->score) + "</a></td></tr>";
        }
    }
    return page(200, player->name, body + "</table></div>");
}

Response scorePage(Store& store, const ApiConfig& config, const std::string& id) {
    if (!wellFormedId(id)) return missing();
    auto s = store.submission(id);
    // A submission that is not verified gets the same answer as an unknown id, so the page does
    // not tell them apart. The check for a score is also what allows s->score to be dereferenced
    // below.
    if (!s || s->state != "verified" || !s->score) return missing();
    auto player = store.player(s->player);
    // A score whose player is not found is still shown, with a question mark for the name.
    const std::string name = player ? player->name : "?";
    // The first ten characters of an RFC 3339 time are its date, as in 2024-05-01.
    std::string body = "<div class=\"panel\"><h1>" + escapeHtml(name) + "</h1><p class=\"score\">" +
                       grouped(*s->score) + "</p><p>Played " + rfc3339(s->received).substr(0, 10) +
                       ", proven by re-simulation.</p>";
    if (!config.webUrl.empty()) {
        // This address becomes the value of one query parameter, so everything but letters, digits
        // and - _ . ~ is percent-encoded: ":" turns into %3A and "/" into %2F. Left bare, an & in
        // it would end the parameter early.
        const std::string replayUrl = config.publicUrl + "/v1/replays/" + s->id;
        std::string encoded;
        static const char kHex[] = "0123456789ABCDEF";
        // The bytes are read as unsigned because isalnum is undefined for negative values other
        // than EOF, and because c >> 4 must stay within 0 to 15 to index kHex.
        for (unsigned char c : replayUrl) {
            if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
                encoded.push_back(static_cast<char>(c));
            } else {
                encoded += '%';
                encoded.push_back(kHex[c >> 4]);
                encoded.push_back(kHex[c & 15]);
            }
        }
        // A web URL that already has a query is extended with &, otherwise ? starts one.
        const std::string join = config.webUrl.find('?') == std::string::npos ? "?" : "&";
        // HTML escaping comes after the URL is complete: a joining & is written as an entity in
        // the attribute, and the browser turns it back before following the link.
        body += "<p><a class=\"watch\" href=\"" + escapeHtml(config.webUrl + join + "replay=" + encoded) +
                "\">Watch</a></p>";
    }
    body += "<p><a href=\"/players/" + escapeHtml(s->player) + "\">All of " + escapeHtml(name) + "'s scores</a></p>";
    return page(200, name + ": " + grouped(*s->score), body + "</div>");
}

}  // namespace

// Works one character at a time, so the & of an entity it has just written is not escaped again:
// "a<b" gives "a&lt;b". Both kinds of quote are replaced, which lets the result stand inside a
// quoted attribute as well as in text.
std::string escapeHtml(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out.push_back(c);
        }
    }
    return out;
}

// The path arrives split into segments: none for the front page, "boards" and "week" for
// /boards/week. The number of segments must match exactly, so a longer path is not found.
Response renderPage(Store& store, const ApiConfig& config, const std::vector<std::string>& s) {
    if (s.empty()) return boardPage(store, Period::All);
    if (s.size() == 2 && s[0] == "boards") {
        // A period name that is not recognised falls through the remaining tests to the 404 page.
        if (auto period = periodNamed(s[1])) return boardPage(store, *period);
    }
    if (s.size() == 2 && s[0] == "players") return playerPage(store, s[1]);
    if (s.size() == 2 && s[0] == "scores") return scorePage(store, config, s[1]);
    return missing();
}

}  // namespace qsrv
