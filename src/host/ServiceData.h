#pragma once
// What the online service tells the game, as the dashboard shows it: the
// boards, the player's games and their states, the unlock rates.

#include <cstdint>
#include <string>
#include <vector>

namespace qhost {

struct BoardRow {
    std::int64_t rank = 0;
    std::string player;
    std::string name;
    std::uint64_t score = 0;
    std::string submission;
};

struct Board {
    std::string board;  // "day", "week", "all"
    std::int64_t total = 0;
    std::int64_t rank = 0;  // the player's, 0 when none
    std::vector<BoardRow> top;
    std::vector<BoardRow> around;  // the player's row and its neighbours
    bool loaded = false;
};

struct Submission {
    std::string id;
    std::string state;  // pending, verified, rejected, unverifiable
    std::uint64_t claimed = 0;
    std::uint64_t score = 0;
    std::string reason;
    std::string received;
    std::int64_t rankAll = 0;  // 0 when not on the board
};

struct AchievementRate {
    std::string id;
    double rate = 0.0;
    std::int64_t unlocked = 0;
};

// One of the player's games as the dashboard shows it.
struct SubmissionLine {
    enum class State { Sending, Verifying, OnBoard, Verified, Rejected, Unverifiable };
    State state = State::Sending;
    std::string id;     // the submission's, or the queue entry's while sending
    std::string entry;  // the queue entry's
    std::uint64_t score = 0;
    std::int64_t rank = 0;  // all time, for OnBoard
    std::string reason;     // Rejected, Unverifiable
    std::string received;
};

struct DashboardView {
    enum { kDay, kWeek, kAll, kBoardCount };
    static constexpr const char* kBoardNames[kBoardCount] = {"day", "week", "all"};
    std::string service;
    bool offline = false;    // the last exchange had no answer (or the service failed)
    bool contacted = false;  // some exchange has been tried since the start
    bool haveAccount = false;
    std::string playerId;
    std::string name;
    std::string nameError;  // why the last rename did not happen
    bool deleted = false;   // the account was deleted (a new one is made on the next game)
    std::string deleteError;
    Board boards[kBoardCount];
    std::vector<SubmissionLine> submissions;  // newest first
    std::vector<AchievementRate> rates;
    std::int64_t players = 0;
    int queued = 0;  // entries still to send
    unsigned version = 0;
};

}  // namespace qhost
