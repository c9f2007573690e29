#include "server/Schema.h"

#include <string>
#include <vector>

namespace qsrv {

namespace {

struct Migration {
    int number;
    std::vector<const char*> statements;  // {blob} is the dialect's byte type
};

// Times are microseconds since 1970 (UTC). A submission's state is
// pending, verified, rejected or unverifiable; its job row lives while
// it waits for a verdict.
const std::vector<Migration> kMigrations = {
    {1,
     {"CREATE TABLE players (id TEXT PRIMARY KEY, token_hash TEXT NOT NULL UNIQUE, name TEXT NOT NULL,"
      " created BIGINT NOT NULL)",
      "CREATE TABLE submissions (id TEXT PRIMARY KEY, player TEXT NOT NULL REFERENCES players(id),"
      " sha256 TEXT NOT NULL UNIQUE, idempotency_key TEXT, claimed BIGINT NOT NULL, score BIGINT,"
      " state TEXT NOT NULL, reason TEXT, received BIGINT NOT NULL, game_version TEXT NOT NULL,"
      " UNIQUE (player, idempotency_key))",
      "CREATE INDEX submissions_board ON submissions (state, score DESC, received)",
      "CREATE INDEX submissions_player ON submissions (player, received)",
      "CREATE TABLE replays (submission TEXT PRIMARY KEY REFERENCES submissions(id), bytes {blob} NOT NULL)",
      "CREATE TABLE jobs (submission TEXT PRIMARY KEY REFERENCES submissions(id), queued BIGINT NOT NULL,"
      " lease_until BIGINT NOT NULL DEFAULT 0, worker TEXT, attempts INTEGER NOT NULL DEFAULT 0)",
      "CREATE INDEX jobs_queue ON jobs (lease_until, queued)",
      "CREATE TABLE achievements (player TEXT NOT NULL REFERENCES players(id), id TEXT NOT NULL,"
      " percent DOUBLE PRECISION NOT NULL, unlocked INTEGER NOT NULL, PRIMARY KEY (player, id))"}},
    // The boards as tables: each player's best verified row per period
    // ("all" since 0, "week" and "day" since the period's first microsecond).
    {2,
     {"CREATE TABLE board_rows (period TEXT NOT NULL, since BIGINT NOT NULL,"
      " player TEXT NOT NULL REFERENCES players(id), submission TEXT NOT NULL REFERENCES submissions(id),"
      " score BIGINT NOT NULL, received BIGINT NOT NULL, PRIMARY KEY (period, since, player))",
      "CREATE INDEX board_rows_order ON board_rows (period, since, score DESC, received, submission)",
      "CREATE INDEX board_rows_player ON board_rows (player)"}},
};

std::string dialected(const char* statement, Dialect dialect) {
    std::string sql = statement;
    const std::string blob = "{blob}";
    for (std::size_t at; (at = sql.find(blob)) != std::string::npos;)
        sql.replace(at, blob.size(), dialect == Dialect::Postgres ? "BYTEA" : "BLOB");
    return sql;
}

}  // namespace

int migrate(Database& db, int* before) {
    int current = 0;
    db.transaction([&](Transaction& tx) {
        // Several processes may start at once on PostgreSQL: one migrates.
        if (db.dialect() == Dialect::Postgres) tx.query("SELECT pg_advisory_xact_lock(8480)");
        tx.query("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        const auto rows = tx.query("SELECT MAX(version) FROM schema_version");
        current = rows.empty() ? 0 : static_cast<int>(rows[0].number(0));
        if (before) *before = current;
        for (const Migration& m : kMigrations) {
            if (m.number <= current) continue;
            for (const char* statement : m.statements) tx.query(dialected(statement, db.dialect()));
            tx.query("INSERT INTO schema_version (version) VALUES ($1)", {m.number});
            current = m.number;
        }
    });
    return current;
}

}  // namespace qsrv
