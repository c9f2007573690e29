#pragma once
// Everything the service keeps, on whichever database it was given:
// players, submissions and their replays, the verification queue, boards
// and achievements. Every statement is parameterised.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/Database.h"

namespace qsrv {

std::int64_t nowMicros();

struct Player {
    std::string id;
    std::string name;
    std::int64_t created = 0;
};

struct NewPlayer {
    Player player;
    std::string token;  // shown once, never kept
};

struct Submission {
    std::string id;
    std::string player;
    std::string state;  // pending, verified, rejected, unverifiable
    std::string reason;
    std::int64_t claimed = 0;
    std::optional<std::int64_t> score;
    std::int64_t received = 0;
};

enum class Period { All, Week, Day };
const char* periodName(Period period);
std::optional<Period> periodNamed(const std::string& name);
// The first microsecond of the period that holds `now` (0 for all time).
std::int64_t periodStart(Period period, std::int64_t now);

struct BoardRow {
    std::int64_t rank = 0;  // 1 is the best
    std::string player;
    std::string name;
    std::string submission;
    std::int64_t score = 0;
    std::int64_t at = 0;  // when the submission was received
};

// Part of a board as read at one moment: one row per player, best first.
struct BoardPage {
    std::int64_t total = 0;  // players on the board
    std::vector<BoardRow> rows;
    std::int64_t readAt = 0;
    std::int64_t since = 0;
};

enum class SubmitOutcome { Created, Repeated, OtherPlayer };

struct Job {
    std::string submission;
    std::int64_t attempts = 0;
    std::string bytes;
    std::int64_t claimed = 0;
    std::int64_t queued = 0;  // when it joined the queue
};

struct AchievementState {
    std::string id;
    double percent = 0;
    bool unlocked = false;
};

class Store {
public:
    explicit Store(std::unique_ptr<Database> db, std::int64_t boardCacheMicros = 1000000);
    Database& database() { return *m_pDb; }

    NewPlayer createPlayer(const std::optional<std::string>& name);
    std::optional<Player> playerByToken(const std::string& token);
    std::optional<Player> player(const std::string& id);
    void rename(const std::string& id, const std::string& name);
    void deletePlayer(const std::string& id);

    // The replay's bytes as sent, the score its trailer claims.
    SubmitOutcome submit(const std::string& player, const std::string& bytes, std::int64_t claimed,
                         const std::string& gameVersion, const std::string& idempotencyKey, Submission& out);
    std::optional<Submission> submission(const std::string& id);
    std::vector<Submission> submissions(const std::string& player, int limit);
    std::optional<std::string> verifiedReplay(const std::string& submission);

    // The first rows of a board (up to kTopRows), kept a while: what nearly every read wants.
    static constexpr int kTopRows = 100;
    std::shared_ptr<const BoardPage> top(Period period);
    BoardPage page(Period period, std::int64_t offset, std::int64_t limit);
    // The player's row on that board, with its rank.
    std::optional<BoardRow> bestOf(Period period, const std::string& player);

    void report(const std::string& player, const std::vector<std::string>& unlocks,
                const std::vector<std::pair<std::string, double>>& progress);
    std::vector<AchievementState> achievements(const std::string& player);
    // Players, and how many of them unlocked each id.
    std::int64_t playerCount();
    std::map<std::string, std::int64_t> unlockCounts();

    // The oldest job nobody holds a lease on, leased to `worker` for
    // leaseMicros; nothing when the queue is empty.
    std::optional<Job> takeJob(const std::string& worker, std::int64_t leaseMicros);
    // Stores the verdict if the lease is still this worker's; false when
    // the job went to another worker meanwhile (it then gives the verdict).
    bool finishJob(const Job& job, const std::string& worker, const std::string& state,
                   std::optional<std::int64_t> score, const std::string& reason);

    // Gives the job back untried (the verifier could not be run here): it
    // is taken again at once, and the attempt does not count.
    void releaseJob(const Job& job, const std::string& worker);

    std::int64_t queueDepth();
    std::map<std::string, std::int64_t> verdictCounts();
    bool healthy();

private:
    void boardsChanged();
    void placeOnBoards(Transaction& tx, const std::string& submission);
    BoardPage readPage(Transaction& tx, Period period, std::int64_t since, std::int64_t offset, std::int64_t limit);

    std::unique_ptr<Database> m_pDb;
    std::int64_t m_iBoardCacheMicros;
    std::mutex m_boardMutex;
    std::shared_ptr<const BoardPage> m_boards[3];
    bool m_bBoardRefreshing[3] = {false, false, false};
    std::uint64_t m_ullBoardGeneration = 0;
};

}  // namespace qsrv
