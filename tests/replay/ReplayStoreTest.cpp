// The replay folder keeps the five best games, and nothing while the
// settings are kept in memory only.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/StoredSettings.h"
#include "replay/ReplayStore.h"
#include "support/TestSupport.h"

namespace {

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ReplayStore, KeepsTheFiveBestGamesAndFindsEachByItsScore) {
    qe::StoredSettings::setDataDirectory(qt::makeTempDirectory("replay-store"));
    qe::StoredSettings::inst()->setMemoryOnly(false);
    for (unsigned long long score : {500ull, 100ull, 700ull, 300ull, 900ull, 200ull, 800ull})
        EXPECT_NE(replay::storeReplay("bytes of " + std::to_string(score), score), "") << score;
    // A worse game than all five kept is not kept either.
    EXPECT_EQ(replay::storeReplay("bytes of 50", 50), "");

    std::vector<unsigned long long> kept;
    for (const replay::StoredReplay& stored : replay::storedReplays()) kept.push_back(stored.score);
    EXPECT_EQ(kept, (std::vector<unsigned long long>{900, 800, 700, 500, 300}));
    EXPECT_EQ(contents(replay::replayForScore(700)), "bytes of 700");
    EXPECT_EQ(replay::replayForScore(100), "");

    qe::StoredSettings::inst()->setMemoryOnly(true);
    EXPECT_EQ(replay::storeReplay("bytes of 1000", 1000), "");
    qe::StoredSettings::inst()->setMemoryOnly(false);
    EXPECT_EQ(replay::storedReplays().front().score, 900u);
}

}  // namespace
