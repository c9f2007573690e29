/*
 * Keeps players, submissions, the verification queue, boards and achievements in the database.
 * submit() stores a replay with a pending submission and a job; takeJob() leases the job to a
 * worker, and finishJob() records the verdict and, if verified, writes the board rows in the same
 * transaction. Top pages are cached per period under m_boardMutex, and boardsChanged() empties
 * that cache after a commit that alters what the pages show. The database layer may run a lambda
 * again, so random ids and tokens are made outside it.
 */
#include "server/Store.h"

#include <chrono>

#include "server/Schema.h"
#include "server/Tokens.h"

namespace qsrv {

namespace {

constexpr std::int64_t kDay = 86400LL * 1000000;
constexpr std::int64_t kMaxAttempts = 5;  // a job that kills its worker every time ends rejected

// Reads cells by position, so the order must stay that of kSubmissionColumns. A NULL score, as
// before a verdict, leaves score unset.
Submission submissionFrom(const Row& r) {
    Submission s;
    s.id = r.text(0);
    s.player = r.text(1);
    s.state = r.text(2);
    s.reason = r.text(3);
    s.claimed = r.number(4);
    if (!r.isNull(5)) s.score = r.number(5);
    s.received = r.number(6);
    return s;
}

const char* kSubmissionColumns = "id, player, state, reason, claimed, score, received";

}  // namespace

std::int64_t nowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// These names are stored in board_rows.period, so changing one would cut the boards off from their
// rows.
const char* periodName(Period period) {
    switch (period) {
        case Period::Week: return "week";
        case Period::Day: return "day";
        default: return "all";
    }
}

std::optional<Period> periodNamed(const std::string& name) {
    if (name == "all") return Period::All;
    if (name == "week") return Period::Week;
    if (name == "day") return Period::Day;
    return std::nullopt;
}

// Counts whole UTC days, then steps back to Monday. Day 10 gives (10 + 3) % 7 = 6, a Sunday, so
// its week starts on day 4. The result is the since key of board_rows, so writers and readers must
// both get it here.
std::int64_t periodStart(Period period, std::int64_t now) {
    if (period == Period::All) return 0;
    const std::int64_t day = now / kDay;
    if (period == Period::Day) return day * kDay;
    const std::int64_t weekday = (day + 3) % 7;  // 1970-01-01 was a Thursday; Monday is 0
    return (day - weekday) * kDay;
}

Store::Store(std::unique_ptr<Database> db, std::int64_t boardCacheMicros)
    : m_pDb(std::move(db)), m_iBoardCacheMicros(boardCacheMicros) {
    int before = 0;
    migrate(*m_pDb, &before);
    // At 0 the database was new and had no verdicts; from 2 on, finishJob() has the board rows
    // written.
    if (before == 1) {
        // The boards became tables: the verdicts already given are placed on them.
        m_pDb->transaction([&](Transaction& tx) {
            for (const Row& r : tx.query("SELECT id FROM submissions WHERE state = 'verified' ORDER BY received"))
                placeOnBoards(tx, r.text(0));
        });
    }
}

// If a commit of unknown fate is repeated, the same id and token are offered again and ON CONFLICT
// leaves the kept row alone. Only the token's hash is stored, so the caller must keep the token
// returned here.
NewPlayer Store::createPlayer(const std::optional<std::string>& name) {
    NewPlayer made;
    made.player.id = randomHex(8);
    made.token = randomHex(32);
    made.player.name = name ? *name : "Player " + made.player.id.substr(0, 4);
    made.player.created = nowMicros();
    const std::string hash = sha256Hex(made.token);
    m_pDb->transaction([&](Transaction& tx) {
        tx.query("INSERT INTO players (id, token_hash, name, created) VALUES ($1, $2, $3, $4) ON CONFLICT DO NOTHING",
                 {made.player.id, hash, made.player.name, made.player.created});
    });
    return made;
}

std::optional<Player> Store::playerByToken(const std::string& token) {
    if (!wellFormedToken(token)) return std::nullopt;
    const std::string hash = sha256Hex(token);
    std::vector<Row> rows;
    m_pDb->transaction([&](Transaction& tx) {
        rows = tx.query("SELECT id, name, created, token_hash FROM players WHERE token_hash = $1", {hash});
    });
    if (rows.empty() || !sameSecret(rows[0].text(3), hash)) return std::nullopt;
    return Player{rows[0].text(0), rows[0].text(1), rows[0].number(2)};
}

std::optional<Player> Store::player(const std::string& id) {
    std::vector<Row> rows;
    m_pDb->transaction(
        [&](Transaction& tx) { rows = tx.query("SELECT id, name, created FROM players WHERE id = $1", {id}); });
    if (rows.empty()) return std::nullopt;
    return Player{rows[0].text(0), rows[0].text(1), rows[0].number(2)};
}

void Store::rename(const std::string& id, const std::string& name) {
    m_pDb->transaction([&](Transaction& tx) { tx.query("UPDATE players SET name = $2 WHERE id = $1", {id, name}); });
    // Cached pages carry player names. The call comes after the commit: made earlier, a reader
    // could note the new generation, still read the old name and cache it.
    boardsChanged();
}

void Store::deletePlayer(const std::string& id) {
    m_pDb->transaction([&](Transaction& tx) {
        // Rows that refer go before the rows they refer to, as the foreign keys demand. Jobs and
        // replays are found through submissions, so they must be deleted while those rows still
        // exist.
        const char* mine = "(SELECT id FROM submissions WHERE player = $1)";
        tx.query("DELETE FROM board_rows WHERE player = $1", {id});
        tx.query(std::string("DELETE FROM jobs WHERE submission IN ") + mine, {id});
        tx.query(std::string("DELETE FROM replays WHERE submission IN ") + mine, {id});
        tx.query("DELETE FROM submissions WHERE player = $1", {id});
        tx.query("DELETE FROM achievements WHERE player = $1", {id});
        tx.query("DELETE FROM players WHERE id = $1", {id});
    });
    boardsChanged();
}

SubmitOutcome Store::submit(const std::string& player, const std::string& bytes, std::int64_t claimed,
                            const std::string& gameVersion, const std::string& idempotencyKey, Submission& out) {
    const std::string sha = sha256Hex(bytes);
    const std::string id = randomHex(10);
    const std::int64_t now = nowMicros();
    SubmitOutcome outcome = SubmitOutcome::Created;
    const std::string select = std::string("SELECT ") + kSubmissionColumns + " FROM submissions WHERE ";
    m_pDb->transaction([&](Transaction& tx) {
        if (!idempotencyKey.empty()) {
            // A known key wins over the bytes: the player gets the first submission back even if
            // different bytes come with it this time.
            auto rows = tx.query(select + "player = $1 AND idempotency_key = $2", {player, idempotencyKey});
            if (!rows.empty()) {
                out = submissionFrom(rows[0]);
                outcome = SubmitOutcome::Repeated;
                return;
            }
        }
        // A clash on the id, the hash of the bytes or the player's key inserts nothing and returns
        // no row. An empty key is stored as NULL; the UNIQUE constraint takes NULLs as distinct,
        // so a player may send many submissions without a key.
        auto made = tx.query(
            "INSERT INTO submissions (id, player, sha256, idempotency_key, claimed, state, received, game_version)"
            " VALUES ($1, $2, $3, $4, $5, 'pending', $6, $7) ON CONFLICT DO NOTHING RETURNING id",
            {id, player, sha, idempotencyKey.empty() ? Param::null() : Param(idempotencyKey), claimed, now,
             gameVersion});
        if (made.empty()) {
            // The same bytes were sent before (or the key raced us).
            auto rows = tx.query(select + "sha256 = $1", {sha});
            if (rows.empty())
                rows = tx.query(select + "player = $1 AND idempotency_key = $2", {player, idempotencyKey});
            if (rows.empty()) throw std::runtime_error("a submission clashed with one that is gone");
            out = submissionFrom(rows[0]);
            // Bytes already sent by someone else give OtherPlayer, and out then describes that
            // other player's submission.
            outcome = out.player == player ? SubmitOutcome::Repeated : SubmitOutcome::OtherPlayer;
            return;
        }
        // The submission, its replay and its job commit together. The job's lease_until defaults
        // to 0, so a worker can take it at once.
        tx.query("INSERT INTO replays (submission, bytes) VALUES ($1, $2)", {id, Param::bytes(bytes)});
        tx.query("INSERT INTO jobs (submission, queued) VALUES ($1, $2)", {id, now});
        out = Submission{id, player, "pending", "", claimed, std::nullopt, now};
        outcome = SubmitOutcome::Created;
    });
    return outcome;
}

std::optional<Submission> Store::submission(const std::string& id) {
    std::vector<Row> rows;
    m_pDb->transaction([&](Transaction& tx) {
        rows = tx.query(std::string("SELECT ") + kSubmissionColumns + " FROM submissions WHERE id = $1", {id});
    });
    if (rows.empty()) return std::nullopt;
    return submissionFrom(rows[0]);
}

std::vector<Submission> Store::submissions(const std::string& player, int limit) {
    std::vector<Row> rows;
    m_pDb->transaction([&](Transaction& tx) {
        rows = tx.query(std::string("SELECT ") + kSubmissionColumns +
                            " FROM submissions WHERE player = $1 ORDER BY received DESC, id DESC LIMIT $2",
                        {player, limit});
    });
    std::vector<Submission> out;
    for (const Row& r : rows) out.push_back(submissionFrom(r));
    return out;
}

std::optional<std::string> Store::verifiedReplay(const std::string& submission) {
    std::vector<Row> rows;
    m_pDb->transaction([&](Transaction& tx) {
        // A pending, rejected or unknown submission gives no row, so the caller cannot tell these
        // apart.
        rows = tx.query(
            "SELECT r.bytes FROM replays r JOIN submissions s ON s.id = r.submission"
            " WHERE s.id = $1 AND s.state = 'verified'",
            {submission});
    });
    if (rows.empty()) return std::nullopt;
    return rows[0].text(0);
}

// Moving the generation on keeps top() from caching a page whose read began before the change.
// Callers that already hold a page keep it, since the pointers are shared.
void Store::boardsChanged() {
    std::lock_guard<std::mutex> lock(m_boardMutex);
    for (auto& board : m_boards) board.reset();
    ++m_ullBoardGeneration;
}

// Each board is a table of its own rows: the best verified row of each
// player in each period, written with the verdict, so reading a page or a
// rank costs an index range however many players there are.
namespace {

// The last key is unique within a board, so no two rows tie. kAhead has to spell out the same
// order, or bestOf() would give other ranks than readPage(); the index board_rows_order follows it
// too.
const char* kBoardOrder = " ORDER BY b.score DESC, b.received ASC, b.submission ASC";

// Rows ahead of (score, received, submission) on the board.
const char* kAhead =
    " AND (b.score > $3 OR (b.score = $3 AND (b.received < $4 OR (b.received = $4 AND b.submission < $5))))";

}  // namespace

BoardPage Store::readPage(Transaction& tx, Period period, std::int64_t since, std::int64_t offset, std::int64_t limit) {
    BoardPage page;
    page.since = since;
    page.total = tx.query("SELECT COUNT(*) FROM board_rows b WHERE b.period = $1 AND b.since = $2",
                          {periodName(period), since})[0]
                     .number(0);
    const auto rows =
        tx.query(std::string("SELECT b.player, p.name, b.submission, b.score, b.received FROM board_rows b"
                             " JOIN players p ON p.id = b.player WHERE b.period = $1 AND b.since = $2") +
                     kBoardOrder + " LIMIT $3 OFFSET $4",
                 {periodName(period), since, limit, offset});
    // Ranks follow from the position: offset 50 makes the first row 51. Equal scores still get
    // successive ranks.
    std::int64_t rank = offset;
    for (const Row& r : rows)
        page.rows.push_back(BoardRow{++rank, r.text(0), r.text(1), r.text(2), r.number(3), r.number(4)});
    return page;
}

// With no cached page of the current period, as after boardsChanged() or when a new day begins,
// each request reads for itself until one is cached, as there is nothing older to hand out.
std::shared_ptr<const BoardPage> Store::top(Period period) {
    const std::int64_t now = nowMicros();
    const std::int64_t since = periodStart(period, now);
    const int i = static_cast<int>(period);
    std::uint64_t generation;
    {
        std::lock_guard<std::mutex> lock(m_boardMutex);
        const auto& cached = m_boards[i];
        const bool samePeriod = cached && cached->since == since;
        if (samePeriod && now - cached->readAt < m_iBoardCacheMicros) return cached;
        // Out of date by the cache's age only: one request reads it again
        // while the others go on with the one they have.
        if (samePeriod && m_bBoardRefreshing[i]) return cached;
        m_bBoardRefreshing[i] = true;
        // Noted under the lock before the read and compared afterwards: if it was 7 and a verdict
        // has made it 8, the page goes to this caller but is not cached.
        generation = m_ullBoardGeneration;
    }
    auto page = std::make_shared<BoardPage>();
    try {
        m_pDb->transaction([&](Transaction& tx) { *page = readPage(tx, period, since, 0, kTopRows); });
    } catch (...) {
        std::lock_guard<std::mutex> lock(m_boardMutex);
        // If the flag stayed set after a failed read, later requests would go on getting the
        // ageing page with no one refreshing it.
        m_bBoardRefreshing[i] = false;
        throw;
    }
    // Age counts from before the read. It is set here because readPage() replaces the whole page.
    page->readAt = now;
    std::lock_guard<std::mutex> lock(m_boardMutex);
    m_bBoardRefreshing[i] = false;
    if (generation == m_ullBoardGeneration) m_boards[i] = page;  // no change came in while it was read
    return page;
}

BoardPage Store::page(Period period, std::int64_t offset, std::int64_t limit) {
    // Slices the cached top page when the wanted range lies within it; a range that passes
    // kTopRows by even one row is read whole from the database. offset must not be negative, as it
    // indexes the rows directly.
    if (offset + limit <= kTopRows) {
        auto cached = top(period);
        BoardPage out;
        out.total = cached->total;
        out.since = cached->since;
        for (std::int64_t i = offset; i < offset + limit && i < static_cast<std::int64_t>(cached->rows.size()); ++i)
            out.rows.push_back(cached->rows[static_cast<std::size_t>(i)]);
        return out;
    }
    BoardPage out;
    const std::int64_t since = periodStart(period, nowMicros());
    m_pDb->transaction([&](Transaction& tx) { out = readPage(tx, period, since, offset, limit); });
    return out;
}

std::optional<BoardRow> Store::bestOf(Period period, const std::string& player) {
    const std::int64_t since = periodStart(period, nowMicros());
    std::optional<BoardRow> out;
    m_pDb->transaction([&](Transaction& tx) {
        const auto rows = tx.query(
            "SELECT b.player, p.name, b.submission, b.score, b.received FROM board_rows b"
            " JOIN players p ON p.id = b.player WHERE b.period = $1 AND b.since = $2 AND b.player = $3",
            {periodName(period), since, player});
        if (rows.empty()) return;
        const Row& r = rows[0];
        // Counts the rows before this one. With scores 900, 700 and 700, the later of the two 700s
        // has 2 ahead and gets rank 3.
        const auto ahead =
            tx.query(std::string("SELECT COUNT(*) FROM board_rows b WHERE b.period = $1 AND b.since = $2") + kAhead,
                     {periodName(period), since, r.number(3), r.number(4), r.text(2)});
        out = BoardRow{ahead[0].number(0) + 1, r.text(0), r.text(1), r.text(2), r.number(3), r.number(4)};
    });
    return out;
}

// Acts only on a row already marked verified, so finishJob() must write the state before calling
// this. An unknown or unverified id changes nothing.
void Store::placeOnBoards(Transaction& tx, const std::string& submission) {
    const auto rows =
        tx.query("SELECT player, score, received FROM submissions WHERE id = $1 AND state = 'verified'", {submission});
    if (rows.empty()) return;
    // The periods come from the time of receipt, not of the verdict: a game received on day 10 and
    // verified on day 11 goes on day 10's board and on that of the week from day 4. Repeating the
    // call changes nothing, as a row does not beat itself.
    const Row& s = rows[0];
    // A better row replaces the player's; a tie keeps the earlier game.
    for (Period p : {Period::All, Period::Week, Period::Day})
        tx.query(
            "INSERT INTO board_rows (period, since, player, submission, score, received)"
            " VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT (period, since, player) DO UPDATE SET"
            " submission = excluded.submission, score = excluded.score, received = excluded.received"
            " WHERE excluded.score > board_rows.score OR (excluded.score = board_rows.score AND"
            " (excluded.received < board_rows.received OR (excluded.received = board_rows.received AND"
            " excluded.submission < board_rows.submission)))",
            {periodName(p), periodStart(p, s.number(2)), s.text(0), submission, s.number(1), s.number(2)});
}

// If 60 percent is stored and 40 is reported, 60 stays. The CASE form runs on both dialects, which
// name their larger-of-two function differently.
void Store::report(const std::string& player, const std::vector<std::string>& unlocks,
                   const std::vector<std::pair<std::string, double>>& progress) {
    // Progress only grows, and an unlock stays.
    const char* upsert =
        "INSERT INTO achievements (player, id, percent, unlocked) VALUES ($1, $2, $3, $4)"
        " ON CONFLICT (player, id) DO UPDATE SET"
        " percent = CASE WHEN excluded.percent > achievements.percent THEN excluded.percent"
        " ELSE achievements.percent END,"
        " unlocked = CASE WHEN excluded.unlocked > achievements.unlocked THEN excluded.unlocked"
        " ELSE achievements.unlocked END";
    m_pDb->transaction([&](Transaction& tx) {
        for (const std::string& id : unlocks) tx.query(upsert, {player, id, 100.0, 1});
        // Progress of 100 or more unlocks too, even if the id is not among unlocks.
        for (const auto& [id, percent] : progress) tx.query(upsert, {player, id, percent, percent >= 100.0 ? 1 : 0});
    });
}

std::vector<AchievementState> Store::achievements(const std::string& player) {
    std::vector<Row> rows;
    m_pDb->transaction([&](Transaction& tx) {
        rows = tx.query("SELECT id, percent, unlocked FROM achievements WHERE player = $1 ORDER BY id", {player});
    });
    std::vector<AchievementState> out;
    for (const Row& r : rows) out.push_back({r.text(0), r.real(1), r.number(2) != 0});
    return out;
}

std::int64_t Store::playerCount() {
    std::int64_t count = 0;
    m_pDb->transaction([&](Transaction& tx) { count = tx.query("SELECT COUNT(*) FROM players")[0].number(0); });
    return count;
}

std::map<std::string, std::int64_t> Store::unlockCounts() {
    std::vector<Row> rows;
    m_pDb->transaction([&](Transaction& tx) {
        rows = tx.query("SELECT id, COUNT(*) FROM achievements WHERE unlocked = 1 GROUP BY id");
    });
    std::map<std::string, std::int64_t> out;
    for (const Row& r : rows) out[r.text(0)] = r.number(1);
    return out;
}

// Leases the job queued longest among those free. A job is free once its lease_until is past:
// taken at 1000 for 500, it can be taken again from 1501, which recovers jobs whose worker died.
std::optional<Job> Store::takeJob(const std::string& worker, std::int64_t leaseMicros) {
    std::optional<Job> job;
    bool exhausted = false;
    const bool postgres = m_pDb->dialect() == Dialect::Postgres;
    m_pDb->transaction([&](Transaction& tx) {
        // An earlier run of this lambda may have filled these before its commit failed.
        job.reset();
        exhausted = false;
        const std::int64_t now = nowMicros();
        // Workers skip the rows another holds locked, so each takes its own.
        const std::string pick = std::string("SELECT submission FROM jobs WHERE lease_until < $3 ORDER BY queued") +
                                 " LIMIT 1" + (postgres ? " FOR UPDATE SKIP LOCKED" : "");
        // Adding to attempts marks this taking of the job; finishJob() and releaseJob() match the
        // number to tell it from later ones.
        auto rows = tx.query(
            "UPDATE jobs SET lease_until = $1, worker = $2, attempts = attempts + 1"
            " WHERE submission = (" +
                pick + ") RETURNING submission, attempts, queued",
            {now + leaseMicros, worker, now});
        if (rows.empty()) return;
        Job taken;
        taken.submission = rows[0].text(0);
        taken.attempts = rows[0].number(1);
        taken.queued = rows[0].number(2);
        auto data = tx.query(
            "SELECT r.bytes, s.claimed FROM replays r JOIN submissions s ON s.id = r.submission"
            " WHERE r.submission = $1",
            {taken.submission});
        if (data.empty()) {
            tx.query("DELETE FROM jobs WHERE submission = $1", {taken.submission});
            return;
        }
        taken.bytes = data[0].text(0);
        taken.claimed = data[0].number(1);
        // attempts already counts this taking, so 1 to 5 are handed out and the sixth is rejected.
        exhausted = taken.attempts > kMaxAttempts;
        job = std::move(taken);
    });
    // Done after the transaction, as finishJob() opens its own and a nested one would block on
    // SqliteDatabase's mutex. The search then goes on with the next job.
    if (job && exhausted) {
        finishJob(*job, worker, "rejected", std::nullopt, "verification did not finish in any of its attempts");
        return takeJob(worker, leaseMicros);
    }
    return job;
}

// The delete proves the lease: if worker A took the job as attempt 1 and, its lease over, B took
// it as attempt 2, A's call matches no row, writes nothing and returns false. A late call still
// counts while no one has taken the job again.
bool Store::finishJob(const Job& job, const std::string& worker, const std::string& state,
                      std::optional<std::int64_t> score, const std::string& reason) {
    bool mine = false;
    m_pDb->transaction([&](Transaction& tx) {
        auto rows =
            tx.query("DELETE FROM jobs WHERE submission = $1 AND worker = $2 AND attempts = $3 RETURNING submission",
                     {job.submission, worker, job.attempts});
        mine = !rows.empty();
        if (!mine) return;
        tx.query("UPDATE submissions SET state = $2, score = $3, reason = $4 WHERE id = $1 AND state = 'pending'",
                 {job.submission, state, score ? Param(*score) : Param::null(),
                  reason.empty() ? Param::null() : Param(reason)});
        if (state == "verified") placeOnBoards(tx, job.submission);
    });
    if (mine && state == "verified") boardsChanged();
    return mine;
}

// Returns an unfinished job at once, without spending an attempt. The queued time is kept, so the
// job keeps its place; a worker that has lost the job changes nothing.
void Store::releaseJob(const Job& job, const std::string& worker) {
    m_pDb->transaction([&](Transaction& tx) {
        tx.query(
            "UPDATE jobs SET lease_until = 0, worker = NULL, attempts = attempts - 1"
            " WHERE submission = $1 AND worker = $2 AND attempts = $3",
            {job.submission, worker, job.attempts});
    });
}

// Leased jobs are counted with the waiting ones, since a row stays until its verdict.
std::int64_t Store::queueDepth() {
    std::int64_t count = 0;
    m_pDb->transaction([&](Transaction& tx) { count = tx.query("SELECT COUNT(*) FROM jobs")[0].number(0); });
    return count;
}

// Counts pending submissions too; a state with no rows is missing from the map.
std::map<std::string, std::int64_t> Store::verdictCounts() {
    std::vector<Row> rows;
    m_pDb->transaction(
        [&](Transaction& tx) { rows = tx.query("SELECT state, COUNT(*) FROM submissions GROUP BY state"); });
    std::map<std::string, std::int64_t> out;
    for (const Row& r : rows) out[r.text(0)] = r.number(1);
    return out;
}

// Goes through transaction(), so on PostgreSQL a false answer may come only after its retries have
// run for about kRetryFor, and on SQLite the call waits its turn for the mutex.
bool Store::healthy() {
    try {
        m_pDb->transaction([&](Transaction& tx) { tx.query("SELECT 1"); });
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace qsrv
