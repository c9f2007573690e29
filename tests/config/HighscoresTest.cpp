#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FreshStore.h"
#include "config/Highscores.h"
#include "config/SettingsKeys.h"

using Scores = std::vector<unsigned long long>;

namespace {

// The scores as a run of the program finds them: in the file.
void storeScores(qe::StoredSettings& store, const std::vector<const char*>& texts) {
    for (std::size_t i = 0; i < texts.size(); ++i) store.setStringForKey(highscoreKey(static_cast<int>(i) + 1), texts[i]);
    ASSERT_TRUE(store.flush());
    store.reload();
}

}  // namespace

using HighscoresTest = FreshStore;

TEST_F(HighscoresTest, FirstRunHoldsFiveZerosAndTheFirstScoreReachesTheFile) {
    Highscores table;
    EXPECT_EQ(table.m_lScores, Scores(5, 0));

    EXPECT_TRUE(table.addScore(1234));
    EXPECT_EQ(table.m_lScores, (Scores{1234, 0, 0, 0, 0}));

    restart();  // addScore flushed: the file has it all
    EXPECT_EQ(store().getStringForKey("HS1"), "1234");
    for (const char* key : {"HS2", "HS3", "HS4", "HS5"}) EXPECT_EQ(store().getStringForKey(key), "0") << key;
}

TEST_F(HighscoresTest, AddScoreKeepsTheFiveBest) {
    struct Case {
        unsigned long long m_uScore;
        Scores m_vExpected;
        bool m_bKept;
    };
    const Case cases[] = {
        {5, {50, 40, 30, 20, 10}, false},
        {30, {50, 40, 30, 30, 20}, true},
        {10, {50, 40, 30, 20, 10}, true},  // ties the last place and stays
        {60, {60, 50, 40, 30, 20}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_uScore);
        startEmpty();
        storeScores(store(), {"50", "40", "30", "20", "10"});
        Highscores table;
        ASSERT_EQ(table.m_lScores, (Scores{50, 40, 30, 20, 10}));
        EXPECT_EQ(table.addScore(c.m_uScore), c.m_bKept);
        EXPECT_EQ(table.m_lScores, c.m_vExpected);
        for (int position = 1; position <= Highscores::kNumHighscores; ++position)
            EXPECT_EQ(store().getStringForKey(highscoreKey(position)),
                      std::to_string(c.m_vExpected[static_cast<std::size_t>(position) - 1]));
    }
}

TEST_F(HighscoresTest, FiveTrillionSurvivesARestart) {
    constexpr unsigned long long kFiveTrillion = 5'000'000'000'000ULL;
    {
        Highscores table;
        EXPECT_TRUE(table.addScore(kFiveTrillion));
    }
    restart();
    EXPECT_EQ(store().getStringForKey("HS1"), "5000000000000");
    Highscores nextRun;
    EXPECT_EQ(nextRun.m_lScores, (Scores{kFiveTrillion, 0, 0, 0, 0}));
}

TEST_F(HighscoresTest, StoredTextsThatAreNotNumbersReadAsZero) {
    storeScores(store(), {"abc", "12abc", "-1", "", "99999999999999999999"});
    qt::LogCapture log;
    Highscores table;
    EXPECT_EQ(table.m_lScores, Scores(5, 0));
    // Each one is named in the log; a stored "0" is not.
    EXPECT_TRUE(log.contains("Stored HS3 \"-1\" is not a score; reading 0"));
    EXPECT_EQ(log.lines().size(), 5u);
    storeScores(store(), {"0", "0", "0", "0", "0"});
    log.clear();
    Highscores zeros;
    EXPECT_TRUE(log.lines().empty());

    storeScores(store(), {"18446744073709551615", "007", " 7", "+7", "7 "});
    Highscores wide;
    EXPECT_EQ(wide.m_lScores, (Scores{18446744073709551615ULL, 7, 0, 0, 0}));
}

TEST(SettingsKeys, NumberedKeys) {
    EXPECT_EQ(highscoreKey(1), "HS1");
    EXPECT_EQ(highscoreKey(5), "HS5");
    EXPECT_EQ(achievementKey(0), "Achv0");
    EXPECT_EQ(achievementKey(29), "Achv29");
}
