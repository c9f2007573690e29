/*
 * Exercises the five-place score table against the settings store, where the places are kept as
 * texts under HS1 to HS5. A table reads the store when it is constructed, so a test has to seed
 * the store before it creates one. addScore then updates both the table in memory and the file,
 * and reports whether the score kept a place. The tests look at both sides, reloading the store
 * where they need to know what the file holds. The merge test also replaces the file between
 * construction and addScore.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "FreshStore.h"
#include "config/Highscores.h"
#include "config/SettingsKeys.h"

using namespace qov;

using Scores = std::vector<unsigned long long>;

namespace {

// The scores as a run of the program finds them: in the file.
void storeScores(qe::StoredSettings& store, const std::vector<const char*>& texts) {
    // Indexes start at 0 and key positions at 1, so texts[0] goes to HS1.
    for (std::size_t i = 0; i < texts.size(); ++i)
        store.setStringForKey(highscoreKey(static_cast<int>(i) + 1), texts[i]);
    // The flush has to come before the reload, which keeps only what is in the file.
    ASSERT_TRUE(store.flush());
    store.reload();
}

}  // namespace

using HighscoresTest = FreshStore;

// One added score writes all five places, so the untouched ones are stored as "0" and not left
// absent.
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
        // The expected return of addScore: whether the new score is still among the five.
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
        // SetUp runs once per test, not once per case, so each case clears the scores the one
        // before it left.
        startEmpty();
        storeScores(store(), {"50", "40", "30", "20", "10"});
        Highscores table;
        ASSERT_EQ(table.m_lScores, (Scores{50, 40, 30, 20, 10}));
        // Adding 30 gives 50, 40, 30, 30, 20, 10; the cut to five drops the 10. Adding 5 would
        // come sixth, so the table stays as it was and the answer is false.
        EXPECT_EQ(table.addScore(c.m_uScore), c.m_bKept);
        EXPECT_EQ(table.m_lScores, c.m_vExpected);
        for (int position = 1; position <= Highscores::kNumHighscores; ++position)
            EXPECT_EQ(store().getStringForKey(highscoreKey(position)),
                      std::to_string(c.m_vExpected[static_cast<std::size_t>(position) - 1]));
    }
}

TEST_F(HighscoresTest, FiveTrillionSurvivesARestart) {
    // Too large for 32 bits: cut to that width it would come back as 658067456.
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
    // A text counts only as a whole, so "12abc" is not read as 12. The last one is above the
    // 64-bit maximum and reads as 0 instead of being capped.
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

    // The largest 64-bit value and leading zeros are accepted. A space on either side or a plus
    // sign rejects the text.
    storeScores(store(), {"18446744073709551615", "007", " 7", "+7", "7 "});
    Highscores wide;
    EXPECT_EQ(wide.m_lScores, (Scores{18446744073709551615ULL, 7, 0, 0, 0}));
}

// Another copy of the game added scores between our start and our game
// over: the table written is the five best of both, with nothing counted
// twice, and it is what the high-score screen then shows.
TEST_F(HighscoresTest, AddScoreMergesWithScoresAnotherCopyStored) {
    struct Case {
        const char* label;
        std::vector<const char*> m_vAtStart;
        const char* m_strOtherFile;  // what the file holds at our flush; nullptr: removed
        unsigned long long m_uScore;
        Scores m_vExpected;
        bool m_bKept;
    };
    const auto file = [](const char* s1, const char* s2, const char* s3, const char* s4, const char* s5) {
        return "<?xml version=\"1.0\"?><settings><value key=\"HS1\">" + std::string(s1) +
               "</value><value key=\"HS2\">" + s2 + "</value><value key=\"HS3\">" + s3 + "</value><value key=\"HS4\">" +
               s4 + "</value><value key=\"HS5\">" + s5 + "</value></settings>";
    };
    // The file's 45 and our 35 are both new to a start of 50, 40, 30, 20, 10. The shared 50, 40
    // and 30 count once, which gives 50, 45, 40, 35, 30.
    const std::string otherAdded45 = file("50", "45", "40", "30", "20");
    // Equal new scores from two copies are two results, so 100 appears twice.
    const std::string otherAdded100 = file("100", "0", "0", "0", "0");
    // 15 beats the 10 in our own table but not the file's five, so addScore answers false.
    const std::string otherBetter = file("90", "80", "70", "60", "50");
    const Case cases[] = {
        {"each adds one", {"50", "40", "30", "20", "10"}, otherAdded45.c_str(), 35, {50, 45, 40, 35, 30}, true},
        {"the same score in both", {"0", "0", "0", "0", "0"}, otherAdded100.c_str(), 100, {100, 100, 0, 0, 0}, true},
        {"pushed out by the other's",
         {"50", "40", "30", "20", "10"},
         otherBetter.c_str(),
         15,
         {90, 80, 70, 60, 50},
         false},
        {"file removed meanwhile", {"50", "40", "0", "0", "0"}, nullptr, 45, {50, 45, 40, 0, 0}, true},
        {"file damaged meanwhile", {"50", "40", "0", "0", "0"}, "<settings><value", 45, {50, 45, 40, 0, 0}, true},
        {"file without a table",
         {"50", "40", "0", "0", "0"},
         "<settings><value key=\"PLAYEDONCE\">true</value></settings>",
         45,
         {50, 45, 40, 0, 0},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        startEmpty();
        storeScores(store(), c.m_vAtStart);
        Highscores table;
        // Written past the store and without a reload, so addScore has to look at the file itself.
        // When it finds no usable table there, the scores read at the start stand: 50 and 40 with
        // 45 added give 50, 45, 40.
        if (c.m_strOtherFile)
            std::ofstream(store().filePath(), std::ios::trunc) << c.m_strOtherFile;
        else
            std::remove(store().filePath().c_str());
        EXPECT_EQ(table.addScore(c.m_uScore), c.m_bKept);
        EXPECT_EQ(table.m_lScores, c.m_vExpected);
        restart();
        EXPECT_EQ(Highscores().m_lScores, c.m_vExpected);
    }
}

// High-score keys count from 1, achievement keys from 0.
TEST(SettingsKeys, NumberedKeys) {
    EXPECT_EQ(highscoreKey(1), "HS1");
    EXPECT_EQ(highscoreKey(5), "HS5");
    EXPECT_EQ(achievementKey(0), "Achv0");
    EXPECT_EQ(achievementKey(29), "Achv29");
}
