#pragma once
// The data folder's "replays/": one file per game, named after its start
// and its score, and only the five best kept (the high-score table's).
// With QUOVANA_KEEP_ALL_REPLAYS=1 in the environment every game's replay is
// kept (the soak verifies each game it plays).

#include <string>
#include <vector>

namespace qov {

namespace replay {

constexpr const char* kReplayFolder = "replays";
constexpr int kKeptReplays = 5;
constexpr const char* kKeepAllVariable = "QUOVANA_KEEP_ALL_REPLAYS";

struct StoredReplay {
    std::string path;
    unsigned long long score = 0;
    long long startTime = 0;
};

// Writes the replay (atomically) and removes the ones no longer among the
// best (unless all are kept). The path written, or "" when nothing was (the
// settings are kept in memory only, or the folder cannot be written; logged).
std::string storeReplay(const std::string& bytes, unsigned long long score);

// The replays in the folder, best score first (newer first on a tie).
std::vector<StoredReplay> storedReplays();

// Whether this build can play the stored replay back: false for one it
// cannot read (damaged, an older format) or that another physics build or
// version of the game recorded. Such a game's score stays in the table; it
// only has no replay to show.
bool playableHere(const std::string& path);

// The stored replay of a game with this score, or "".
std::string replayForScore(unsigned long long score);

}  // namespace replay

}  // namespace qov
