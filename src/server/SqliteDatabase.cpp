/*
 * Runs transactions on a single SQLite connection, one caller at a time under m_mutex.
 * transaction() hands fn a SqliteTransaction, then commits, or rolls back and passes the exception
 * on. Statement errors go through fail(), which throws Unavailable for trouble with the file, disk
 * or locks and std::runtime_error for the rest. fn runs at most once per call and must not call
 * transaction() or maintain() itself, as the mutex is not recursive.
 */
#include "server/SqliteDatabase.h"

#include <sqlite3.h>

namespace qsrv {

namespace {

[[noreturn]] void fail(sqlite3* db, int code, const std::string& what) {
    const std::string message = what + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
    // The low byte is the primary code: an extended one such as SQLITE_IOERR_READ (266) gives 10,
    // SQLITE_IOERR.
    switch (code & 0xff) {
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
        case SQLITE_READONLY:
        case SQLITE_BUSY:
        case SQLITE_LOCKED: throw Unavailable(message);
        default: throw std::runtime_error(message);
    }
}

void run(sqlite3* db, const char* sql) {
    char* error = nullptr;
    const int code = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    if (code != SQLITE_OK) {
        // The text is copied before the buffer is freed, and freed before fail() throws.
        const std::string what = error ? error : sqlite3_errstr(code);
        sqlite3_free(error);
        fail(nullptr, code, std::string(sql) + ": " + what);
    }
}

class SqliteTransaction : public Transaction {
public:
    explicit SqliteTransaction(sqlite3* db) : m_pDb(db) {}
    std::vector<Row> query(const std::string& sql, const std::vector<Param>& params) override {
        sqlite3_stmt* stmt = nullptr;
        int code = sqlite3_prepare_v3(m_pDb, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                      &stmt, nullptr);
        if (code != SQLITE_OK) fail(m_pDb, code, "preparing a statement");
        struct Finalise {
            sqlite3_stmt* s;
            ~Finalise() { sqlite3_finalize(s); }
        } finalise{stmt};
        for (std::size_t i = 0; i < params.size(); ++i) {
            const std::string name = "$" + std::to_string(i + 1);
            // SQLite numbers $-parameters by first appearance, not by their digits: in "SET name =
            // $2 WHERE id = $1", $2 has index 1. Looking the name up binds the right value.
            const int index = sqlite3_bind_parameter_index(stmt, name.c_str());
            if (index == 0) continue;
            const Param& p = params[i];
            // Numbers are bound as text too; a column of integer affinity, such as BIGINT, turns
            // "42" into 42 when storing or comparing. SQLITE_STATIC makes no copy, so params must
            // last until the statement is finalised.
            if (!p.value)
                code = sqlite3_bind_null(stmt, index);
            else if (p.binary)
                code = sqlite3_bind_blob64(stmt, index, p.value->data(), p.value->size(), SQLITE_STATIC);
            else
                code = sqlite3_bind_text64(stmt, index, p.value->data(), p.value->size(), SQLITE_STATIC, SQLITE_UTF8);
            if (code != SQLITE_OK) fail(m_pDb, code, "binding a parameter");
        }
        std::vector<Row> rows;
        while ((code = sqlite3_step(stmt)) == SQLITE_ROW) {
            Row row;
            const int columns = sqlite3_column_count(stmt);
            row.cells.reserve(static_cast<std::size_t>(columns));
            for (int c = 0; c < columns; ++c) {
                const int type = sqlite3_column_type(stmt, c);
                if (type == SQLITE_NULL) {
                    row.cells.emplace_back();
                } else if (type == SQLITE_BLOB) {
                    const void* data = sqlite3_column_blob(stmt, c);
                    row.cells.emplace_back(std::string(static_cast<const char*>(data),
                                                       static_cast<std::size_t>(sqlite3_column_bytes(stmt, c))));
                } else {
                    // Numbers come out as their text, 42 as "42". The text call goes first, so
                    // that sqlite3_column_bytes measures the converted form.
                    const unsigned char* text = sqlite3_column_text(stmt, c);
                    row.cells.emplace_back(std::string(reinterpret_cast<const char*>(text),
                                                       static_cast<std::size_t>(sqlite3_column_bytes(stmt, c))));
                }
            }
            rows.push_back(std::move(row));
        }
        if (code != SQLITE_DONE) fail(m_pDb, code, "running a statement");
        return rows;
    }

private:
    sqlite3* m_pDb;
};

}  // namespace

SqliteDatabase::SqliteDatabase(const std::string& path) {
    const int code = sqlite3_open_v2(path.c_str(), &m_pDb,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code != SQLITE_OK) {
        // A failed open may still leave a handle, which holds the message and has to be closed.
        const std::string what = m_pDb ? sqlite3_errmsg(m_pDb) : sqlite3_errstr(code);
        sqlite3_close(m_pDb);
        m_pDb = nullptr;
        throw std::runtime_error("cannot open the database " + path + ": " + what);
    }
    sqlite3_busy_timeout(m_pDb, 5000);
    run(m_pDb, "PRAGMA journal_mode=WAL");
    run(m_pDb, "PRAGMA synchronous=NORMAL");
    // SQLite keeps this setting per connection, so it is made at every open for the REFERENCES
    // clauses to hold.
    run(m_pDb, "PRAGMA foreign_keys=ON");
}

SqliteDatabase::~SqliteDatabase() { sqlite3_close(m_pDb); }

void SqliteDatabase::transaction(const std::function<void(Transaction&)>& fn) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Takes the write lock at the start, so a wait for another writer comes before fn has run.
    run(m_pDb, "BEGIN IMMEDIATE");
    try {
        SqliteTransaction tx(m_pDb);
        fn(tx);
        run(m_pDb, "COMMIT");
    } catch (...) {
        // Some errors, such as a full disk, can make SQLite roll back by itself; autocommit is
        // then on again and a second ROLLBACK would fail.
        if (!sqlite3_get_autocommit(m_pDb)) sqlite3_exec(m_pDb, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void SqliteDatabase::maintain() {
    std::lock_guard<std::mutex> lock(m_mutex);
    sqlite3_wal_checkpoint_v2(m_pDb, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

}  // namespace qsrv
