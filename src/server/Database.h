#pragma once
// What the store asks of a database: transactions of parameterised SQL.
// Statements use $1, $2, ... for parameters on every database; values go
// in and come out as text (numbers in decimal) or as bytes.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace qsrv {

// The database cannot be written or reached now (a full disk, a lost
// connection that did not come back): the request may be retried later.
class Unavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Param {
    std::optional<std::string> value;
    bool binary = false;

    Param() = default;
    Param(const std::string& text) : value(text) {}
    Param(const char* text) : value(std::string(text)) {}
    Param(std::int64_t number) : value(std::to_string(number)) {}
    Param(int number) : value(std::to_string(number)) {}
    Param(double number);
    static Param bytes(const std::string& data) {
        Param p(data);
        p.binary = true;
        return p;
    }
    static Param null() { return Param(); }
};

using Cell = std::optional<std::string>;

struct Row {
    std::vector<Cell> cells;
    const std::string& text(std::size_t i) const;  // "" for null
    std::int64_t number(std::size_t i) const;      // 0 for null
    double real(std::size_t i) const;
    bool isNull(std::size_t i) const { return !cells.at(i).has_value(); }
};

class Transaction {
public:
    virtual ~Transaction() = default;
    virtual std::vector<Row> query(const std::string& sql, const std::vector<Param>& params = {}) = 0;
};

enum class Dialect { Sqlite, Postgres };

class Database {
public:
    virtual ~Database() = default;
    virtual Dialect dialect() const = 0;
    // Runs fn in one transaction and commits it; retried whole when the
    // database asks for that (a lost connection, a serialisation failure),
    // so fn must do nothing outside the database that cannot run twice.
    virtual void transaction(const std::function<void(Transaction&)>& fn) = 0;
    // Housekeeping run now and then (SQLite: a WAL checkpoint).
    virtual void maintain() {}
};

// "postgresql://..." or "postgres://..." opens PostgreSQL; anything else is
// the path of a SQLite file.
std::unique_ptr<Database> openDatabase(const std::string& where, int connections);

}  // namespace qsrv
