// Two copies of the game on one data directory, as real processes: each
// reads the files once at its start and then saves scores, unlocks and
// settings of its own, at the same time as the other. Nothing either saved
// may be lost.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "FreshStore.h"
#include "config/Highscores.h"
#include "config/SettingsKeys.h"
#include "host/LocalService.h"
#include "results/Achievements.h"

using namespace qov;

namespace {

constexpr int kCopies = 2;
constexpr int kGames = 8;

unsigned long long scoreOf(int copy, int game) { return 1000ULL * static_cast<unsigned long long>(game + 1) + copy; }
std::string serviceId(int copy, int game) { return "id-" + std::to_string(copy) + "-" + std::to_string(game); }

// One copy's run: what a game over saves, kGames times.
[[noreturn]] void playCopy(int copy, const std::string& directory, int startFd) {
    char go = 0;
    if (::read(startFd, &go, 1) != 1) ::_exit(2);
    qe::StoredSettings& store = *qe::StoredSettings::inst();
    store.reload();
    Highscores table;
    Achievements achievements;
    achievements.Load();
    qhost::LocalService service(directory);
    std::mt19937 random(static_cast<unsigned>(copy) + 7u);
    for (int game = 0; game < kGames; ++game) {
        table.addScore(scoreOf(copy, game));
        service.postScore(std::to_string(scoreOf(copy, game)));
        service.unlockAchievement(serviceId(copy, game));
        achievements.m_aEntries[copy * kGames + game].m_bUnlocked = true;
        store.setIntegerForKey("Games" + std::to_string(copy), game + 1);
        achievements.Save();
        if (!service.submitData()) ::_exit(3);
        ::usleep(std::uniform_int_distribution<unsigned>(0, 3000)(random));
    }
    ::_exit(0);
}

}  // namespace

using TwoCopies = FreshStore;

TEST_F(TwoCopies, NeitherLosesWhatTheOtherSaved) {
    const std::string directory = qe::StoredSettings::dataDirectory();
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    std::vector<pid_t> children;
    for (int copy = 0; copy < kCopies; ++copy) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) playCopy(copy, directory, start[0]);
        children.push_back(child);
    }
    // Both start at once.
    ASSERT_EQ(::write(start[1], "gg", kCopies), kCopies);
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    ::close(start[0]);
    ::close(start[1]);

    std::vector<unsigned long long> all;
    for (int copy = 0; copy < kCopies; ++copy)
        for (int game = 0; game < kGames; ++game) all.push_back(scoreOf(copy, game));
    std::sort(all.begin(), all.end(), std::greater<>());

    restart();
    const Highscores nextRun;
    EXPECT_EQ(nextRun.m_lScores,
              std::vector<unsigned long long>(all.begin(), all.begin() + Highscores::kNumHighscores));
    for (int i = 0; i < kCopies * kGames; ++i)
        EXPECT_TRUE(store().getBoolForKey(achievementKey(i))) << achievementKey(i);
    for (int copy = 0; copy < kCopies; ++copy)
        EXPECT_EQ(store().getIntegerForKey("Games" + std::to_string(copy)), kGames);

    const qhost::LocalService service(directory);
    const std::vector<std::uint64_t> best(all.begin(), all.begin() + qhost::LocalService::kBestScoreCount);
    EXPECT_EQ(service.bestScores(), best);
    for (int copy = 0; copy < kCopies; ++copy)
        for (int game = 0; game < kGames; ++game) EXPECT_TRUE(service.isUnlocked(serviceId(copy, game)));
}

// The other copy's score reaches this one through a flush that is not the
// table's own (an unlock's): the next score this copy adds keeps it.
TEST_F(TwoCopies, AScoreMergedInByAnotherFlushSurvivesTheNextScore) {
    Highscores table;
    table.addScore(100);
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        store().reload();
        Highscores theirs;
        theirs.addScore(500);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    store().setIntegerForKey("Games0", 1);
    ASSERT_TRUE(store().flush());
    table.addScore(50);
    EXPECT_EQ(table.m_lScores, (std::vector<unsigned long long>{500, 100, 50, 0, 0}));
    restart();
    EXPECT_EQ(Highscores().m_lScores, (std::vector<unsigned long long>{500, 100, 50, 0, 0}));
}
