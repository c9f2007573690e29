/*
 * Runs transactions on PostgreSQL through libpqxx, over a pool of at most m_iMax connections.
 * transaction() takes a connection, calls fn with a PostgresTransaction around a pqxx::work,
 * commits and gives the connection back. Parameters cross as text by way of PgText, and cells come
 * back as text or decoded bytes. The mutex guards the idle list and the count of slots in use.
 * Failures that may pass start the whole of fn again, so fn must bear running more than once.
 */
#include "server/PostgresDatabase.h"

#include <pqxx/pqxx>

#include <algorithm>
#include <chrono>
#include <thread>

#include "server/Log.h"

namespace qsrv {
// Borrows the Param, which must outlive the call that sends it.
struct PgText {
    const Param* p;
};
}  // namespace qsrv

// Parameters go to PostgreSQL as text; bytes in bytea's hex form.
template <>
struct pqxx::string_traits<qsrv::PgText> {
    static constexpr const char* name() noexcept { return "qsrv::PgText"; }
    static constexpr bool has_null() noexcept { return true; }
    static bool is_null(const qsrv::PgText& t) { return !t.p->value; }
    static qsrv::PgText null() { return {nullptr}; }
    // Writes two hex digits for each byte: bytes 01 AB become \x01ab. The unsigned char in the
    // loop keeps c >> 4 within 0 to 15 for bytes above 127.
    static std::string to_string(const qsrv::PgText& t) {
        if (!t.p->binary) return *t.p->value;
        static const char kHex[] = "0123456789abcdef";
        std::string out = "\\x";
        out.reserve(2 + 2 * t.p->value->size());
        for (unsigned char c : *t.p->value) {
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
        return out;
    }
};

namespace qsrv {

namespace {

// Takes hex digits only. Setting bit 0x20 folds capitals to small letters, so 'B' gives 11.
int hexValue(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

class PostgresTransaction : public Transaction {
public:
    explicit PostgresTransaction(pqxx::work& work) : m_work(work) {}
    std::vector<Row> query(const std::string& sql, const std::vector<Param>& params) override {
        std::vector<PgText> texts;
        texts.reserve(params.size());
        for (const Param& p : params) texts.push_back({&p});
        const pqxx::result result = m_work.exec_params(sql, pqxx::prepare::make_dynamic_params(texts));
        std::vector<Row> rows;
        rows.reserve(result.size());
        for (const auto& r : result) {
            Row row;
            for (const auto& field : r) {
                if (field.is_null()) {
                    row.cells.emplace_back();
                    continue;
                }
                std::string value(field.c_str(), field.size());
                // Only bytea columns are decoded; a text value that happens to begin with \x stays
                // as it is.
                if (field.type() == kByteaOid && value.size() >= 2 && value[0] == '\\' && value[1] == 'x') {
                    std::string bytes;
                    bytes.reserve((value.size() - 2) / 2);
                    for (std::size_t i = 2; i + 1 < value.size(); i += 2)
                        bytes.push_back(static_cast<char>(hexValue(value[i]) * 16 + hexValue(value[i + 1])));
                    value = std::move(bytes);
                }
                row.cells.emplace_back(std::move(value));
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }

private:
    static constexpr pqxx::oid kByteaOid = 17;
    pqxx::work& m_work;
};

// Errors that a new connection or a second try may mend: the connection
// (class 08), the server going down (57), serialisation and deadlocks (40).
bool transient(const pqxx::sql_error& e) {
    const std::string state = e.sqlstate();
    return state.rfind("08", 0) == 0 || state.rfind("57", 0) == 0 || state.rfind("40", 0) == 0;
}

constexpr auto kRetryFor = std::chrono::seconds(20);

}  // namespace

PostgresDatabase::PostgresDatabase(const std::string& uri, int connections)
    : m_strUri(uri), m_iMax(connections < 1 ? 1 : connections) {
    give(take());  // fails here, at start, if the database cannot be reached
}

PostgresDatabase::~PostgresDatabase() = default;

std::unique_ptr<pqxx::connection> PostgresDatabase::take() {
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_free.wait(lock, [&] { return !m_vIdle.empty() || m_iOut < m_iMax; });
        // The slot is counted before the lock is let go, so while this thread connects outside the
        // lock the others cannot pass m_iMax.
        ++m_iOut;
        if (!m_vIdle.empty()) {
            auto connection = std::move(m_vIdle.back());
            m_vIdle.pop_back();
            return connection;
        }
    }
    try {
        return std::make_unique<pqxx::connection>(m_strUri);
    } catch (...) {
        // Frees the slot counted above; otherwise each failed connect would shrink the pool until
        // take() waits for good.
        give(nullptr);
        throw;
    }
}

// A null connection frees the slot without adding to the idle list; the waiter woken can then make
// a new one.
void PostgresDatabase::give(std::unique_ptr<pqxx::connection> connection) {
    std::lock_guard<std::mutex> lock(m_mutex);
    --m_iOut;
    if (connection) m_vIdle.push_back(std::move(connection));
    m_free.notify_one();
}

void PostgresDatabase::transaction(const std::function<void(Transaction&)>& fn) {
    const auto giveUp = std::chrono::steady_clock::now() + kRetryFor;
    auto pause = std::chrono::milliseconds(50);
    for (;;) {
        std::string why;
        std::unique_ptr<pqxx::connection> connection;
        try {
            // If this throws, its slot is already free and connection is still null, so nothing is
            // given back twice.
            connection = take();
            {
                // The inner block ends work before the connection returns to the pool, so the next
                // taker finds no transaction open on it.
                pqxx::work work(*connection);
                PostgresTransaction tx(work);
                fn(tx);
                work.commit();
            }
            give(std::move(connection));
            return;
        } catch (const pqxx::in_doubt_error& e) {
            // The commit went out and no answer came: it may have been
            // kept. Callers make every write safe to repeat, so try again.
            why = e.what();
        } catch (const pqxx::broken_connection& e) {
            why = e.what();
        } catch (const pqxx::sql_error& e) {
            if (!transient(e)) {
                if (connection) give(std::move(connection));
                throw std::runtime_error(e.what());
            }
            why = e.what();
        }
        // The connection is dropped and made again.
        if (connection) give(nullptr);
        if (std::chrono::steady_clock::now() + pause > giveUp) throw Unavailable("PostgreSQL: " + why);
        logLine("the database did not answer (" + why + "); trying again");
        std::this_thread::sleep_for(pause);
        // The pauses run 50, 100, 200, 400, 800 and then 1000 ms, while the deadline counts from
        // the first try.
        pause = std::min(pause * 2, std::chrono::milliseconds(1000));
    }
}

}  // namespace qsrv
