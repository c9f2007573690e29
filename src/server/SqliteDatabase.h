#pragma once
// The embedded store: one SQLite file in WAL mode, one connection that
// every thread of the one process takes in turn (writes are serialised by
// SQLite anyway; the hot reads are cached above it).

#include <mutex>
#include <string>

#include "server/Database.h"

struct sqlite3;

namespace qsrv {

class SqliteDatabase : public Database {
public:
    explicit SqliteDatabase(const std::string& path);
    ~SqliteDatabase() override;
    Dialect dialect() const override { return Dialect::Sqlite; }
    void transaction(const std::function<void(Transaction&)>& fn) override;
    // Moves the WAL's pages into the database and empties it: nothing
    // else holds a reader open, so it always completes.
    void maintain() override;

private:
    std::mutex m_mutex;
    sqlite3* m_pDb = nullptr;
};

}  // namespace qsrv
