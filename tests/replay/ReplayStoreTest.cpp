// The replay folder keeps the five best games (every game when asked to,
// as the soak does), and nothing while the settings are kept in memory only.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/StoredSettings.h"
#include "replay/ReplayStore.h"
#include "support/TestSupport.h"

using namespace qov;

namespace {

// A file that cannot be opened gives an empty string, so a wrong path shows up as a mismatch in
// the comparison.
std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ReplayStore, KeepsTheFiveBestGamesAndFindsEachByItsScore) {
    qe::StoredSettings::setDataDirectory(qt::makeTempDirectory("replay-store"));
    qe::StoredSettings::inst()->setMemoryOnly(false);
    // The order matters: each score is among the five best when it arrives, so each call returns a
    // path. The first five fill the folder, 200 then pushes out 100, and 800 pushes out 200.
    for (unsigned long long score : {500ull, 100ull, 700ull, 300ull, 900ull, 200ull, 800ull})
        EXPECT_NE(replay::storeReplay("bytes of " + std::to_string(score), score), "") << score;
    // A worse game than all five kept is not kept either.
    EXPECT_EQ(replay::storeReplay("bytes of 50", 50), "");

    std::vector<unsigned long long> kept;
    for (const replay::StoredReplay& stored : replay::storedReplays()) kept.push_back(stored.score);
    EXPECT_EQ(kept, (std::vector<unsigned long long>{900, 800, 700, 500, 300}));
    EXPECT_EQ(contents(replay::replayForScore(700)), "bytes of 700");
    // 100 was stored at first and later displaced, so looking it up must give no path.
    EXPECT_EQ(replay::replayForScore(100), "");

    // 1000 would beat every kept game, so only the memory-only setting can turn it away; 900 still
    // being first afterwards shows that nothing was written.
    qe::StoredSettings::inst()->setMemoryOnly(true);
    EXPECT_EQ(replay::storeReplay("bytes of 1000", 1000), "");
    qe::StoredSettings::inst()->setMemoryOnly(false);
    EXPECT_EQ(replay::storedReplays().front().score, 900u);
}

TEST(ReplayStore, ADeadWritersTemporaryFilesAreClearedByTheNextReplay) {
    const std::string data = qt::makeTempDirectory("replay-store-stale");
    qe::StoredSettings::setDataDirectory(data);
    qe::StoredSettings::inst()->setMemoryOnly(false);
    // The child exits at once and is reaped, which leaves a process id that belongs to no running
    // process. Unreaped, it would remain a zombie whose id still exists.
    const pid_t dead = ::fork();
    if (dead == 0) ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    const std::string folder = data + "/replays";
    std::filesystem::create_directories(folder);
    const std::string tmp = ".qovr.tmp-";
    const struct Planted {
        std::string name;
        bool stays;
    } planted[] = {
        {"replay-1767225600-4200" + tmp + std::to_string(dead) + ".Ab12Cd", false},
        {"replay-1767225601-17" + tmp + std::to_string(dead), false},
        {"replay-1767225602-99" + tmp + "1.Zz00Yy", true},         // pid 1 is alive: a writer at work
        {"notes" + tmp + std::to_string(dead) + ".Ab12Cd", true},  // not one of ours
    };
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete on disk before the store runs.
    for (const Planted& p : planted) std::ofstream(folder + "/" + p.name) << "half a replay";
    ASSERT_NE(replay::storeReplay("bytes of 5", 5), "");
    for (const Planted& p : planted) EXPECT_EQ(std::filesystem::exists(folder + "/" + p.name), p.stays) << p.name;
}

TEST(ReplayStore, KeepsEveryGameWhenTheEnvironmentAsks) {
    qe::StoredSettings::setDataDirectory(qt::makeTempDirectory("replay-store-all"));
    qe::StoredSettings::inst()->setMemoryOnly(false);
    struct Case {
        const char* value;
        std::size_t kept;
    };
    // The value counts, not just the variable being set: "0" keeps the usual limit of five.
    for (const Case c : {Case{"1", 7}, Case{"0", 5}}) {
        SCOPED_TRACE(c.value);
        ::setenv(replay::kKeepAllVariable, c.value, 1);
        // Rising scores make each game the best so far, so it is stored even under the limit; with
        // "0", 6 displaces 1 and 7 displaces 2.
        for (unsigned long long score = 1; score <= 7; ++score) EXPECT_NE(replay::storeReplay("x", score), "");
        EXPECT_EQ(replay::storedReplays().size(), c.kept);
        // Both cases share one folder, so it is emptied before the next count.
        for (const replay::StoredReplay& stored : replay::storedReplays()) std::filesystem::remove(stored.path);
    }
    ::unsetenv(replay::kKeepAllVariable);
}

}  // namespace
