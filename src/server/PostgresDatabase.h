#pragma once
// The store on PostgreSQL: a small pool of connections, each transaction
// on one of them. A lost connection (the server restarted) is made again
// and the transaction retried for a while before the caller hears of it.

#include <pqxx/connection>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/Database.h"

namespace qsrv {

class PostgresDatabase : public Database {
public:
    PostgresDatabase(const std::string& uri, int connections);
    ~PostgresDatabase() override;
    Dialect dialect() const override { return Dialect::Postgres; }
    void transaction(const std::function<void(Transaction&)>& fn) override;

private:
    std::unique_ptr<pqxx::connection> take();
    void give(std::unique_ptr<pqxx::connection> connection);

    std::string m_strUri;
    std::mutex m_mutex;
    std::condition_variable m_free;
    std::vector<std::unique_ptr<pqxx::connection>> m_vIdle;
    int m_iOut = 0;  // connections taken or being made
    int m_iMax;
};

}  // namespace qsrv
