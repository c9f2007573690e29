/*
 * Checks the table of thirty achievements: finding a row by name or id, unlocking it, reporting
 * progress and keeping its flag in the settings store. Unlock during play takes a banner argument
 * and needs a known row, a flag not yet set and a logged-in player; it then calls the service,
 * sets the flag in memory and queues the banner. SubmitQueue later writes the flags to the store,
 * and Initialise reads them back at the next start. The recording service notes calls as text, so
 * the tests can compare exact call lists.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "config/SettingsKeys.h"
#include "frontend/ScreenTestKit.h"
#include "results/AchievementNotification.h"
#include "results/Achievements.h"

using namespace qov;

namespace {

// A fresh program start: an empty store and an achievements table made as
// the language screen makes it.
struct AchievementsTest : ::testing::Test {
    st::RecordingService service;
    Achievements achievements;

    void SetUp() override {
        // The store has to be emptied before Initialise loads the flags from it; the other way
        // round, flags of an earlier test could stay in the table.
        st::freshStore();
        achievements.Initialise();
    }
};

TEST_F(AchievementsTest, NamesAreFoundExactlyAndOnlyAfterInitialise) {
    Achievements blank;
    EXPECT_EQ(blank.FindAchievement("Credits"), -1);
    EXPECT_EQ(blank.FindAchievement(""), -1);

    // The -1 cases differ from a real name by letter case, by a trailing space or by being just
    // its beginning; an empty and a null name are refused as well.
    struct Case {
        const char* name;
        int row;
    } cases[] = {
        {"Score Million", 0}, {"Collect 100 trill", 5},
        {"Tag 100", 17},      {"Smash single enemy", 28},
        {"Credits", 29},      {"credits", -1},
        {"Tag 100 ", -1},     {"", -1},
        {"Smash", -1},        {nullptr, -1},
    };
    // Streaming a null char pointer is undefined behaviour, so the message puts a word in its
    // place.
    for (const Case& c : cases) EXPECT_EQ(achievements.FindAchievement(c.name), c.row) << (c.name ? c.name : "null");
}

TEST_F(AchievementsTest, RowsCarryTheServiceIdsIconsAndPoints) {
    struct Row {
        int i;
        const char* id;
        const char* image;
        int points;
    } rows[] = {
        {0, "788232", "ACH_1.png", 10},   {1, "797432", "ACH_2.png", 50},  {2, "797472", "ACH_3.png", 100},
        {12, "797582", "ACH_13.png", 30}, {13, "797592", "ACH_14.png", 5}, {21, "797672", "ACH_22.png", 50},
        {28, "797742", "ACH_29.png", 10}, {29, "797752", "ACH_30.png", 5},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(achievements.m_aEntries[r.i].m_strId, r.id) << r.i;
        EXPECT_EQ(achievements.m_aEntries[r.i].m_strImage, r.image) << r.i;
        EXPECT_EQ(achievements.m_aEntries[r.i].m_iPoints, r.points) << r.i;
    }
    // A set drops duplicates, so 30 entries at the end mean that no two rows share an id or a
    // name.
    std::set<std::string> ids, names;
    for (int i = 0; i < Achievements::kAchievementCount; ++i) {
        ids.insert(achievements.m_aEntries[i].m_strId);
        names.insert(achievements.m_aNames[i]);
        // Rows count from 0 and pictures from 1: row 17 has ACH_18.png.
        EXPECT_EQ(achievements.m_aEntries[i].m_strImage, "ACH_" + std::to_string(i + 1) + ".png");
        EXPECT_FALSE(achievements.m_aEntries[i].m_bUnlocked);
    }
    EXPECT_EQ(ids.size(), 30u);
    EXPECT_EQ(names.size(), 30u);
}

TEST_F(AchievementsTest, UnlockDuringPlaySendsAndShowsOnlyOnce) {
    // With no scene or sheet the banner can still take requests; it is not ticked here, so they
    // stay in the queue to be counted.
    AchievementNotification banner(nullptr, nullptr);
    EXPECT_EQ(achievements.Unlock("Tag 100", &banner), 1);
    EXPECT_TRUE(achievements.m_aEntries[17].m_bUnlocked);
    EXPECT_EQ(banner.pendingCount(), 1u);
    EXPECT_EQ(banner.m_qPending.front().m_strImage, "ACH_18.png");
    EXPECT_EQ(banner.m_qPending.front().m_iPoints, 5);

    // Unlock answers 1 when it has sent the achievement, 0 when it is already unlocked or the
    // player is logged out, and -1 when the name is unknown.
    EXPECT_EQ(achievements.Unlock("Tag 100", &banner), 0);
    EXPECT_EQ(banner.pendingCount(), 1u);
    EXPECT_EQ(service.calls, std::vector<std::string>{"unlockAchievement(797632)"});

    EXPECT_EQ(achievements.Unlock("Tag 1000", &banner), -1);
    EXPECT_EQ(achievements.Unlock("Tag 200", nullptr), 1);  // no banner to show it on: still recorded
    EXPECT_EQ(service.count("unlockAchievement(797642)"), 1);
}

// An id is the row number itself, Tag100 being 17, so moving a row without its enum entry would
// unlock a different achievement.
TEST_F(AchievementsTest, IdsAreTheRowsOfTheirNames) {
    struct Case {
        AchievementId id;
        const char* name;
    } cases[] = {
        {AchievementId::ScoreMillion, "Score Million"},
        {AchievementId::Collect100Trill, "Collect 100 trill"},
        {AchievementId::Zapper, "Zapper"},
        {AchievementId::AllWeapons, "All Weapons"},
        {AchievementId::FifteenMinutes, "15 minutes"},
        {AchievementId::Tag100, "Tag 100"},
        {AchievementId::Smash20000, "Smash 20000"},
        {AchievementId::SmashSingleEnemy, "Smash single enemy"},
        {AchievementId::Credits, "Credits"},
    };
    for (const Case& c : cases) EXPECT_EQ(achievements.FindAchievement(c.name), static_cast<int>(c.id)) << c.name;

    // By id as by name: nothing before the table is filled, once after.
    Achievements blank;
    EXPECT_EQ(blank.Unlock(AchievementId::Tag100, nullptr), -1);
    EXPECT_EQ(achievements.Unlock(AchievementId::Tag100, nullptr), 1);
    EXPECT_TRUE(achievements.IsUnlocked(AchievementId::Tag100));
    EXPECT_EQ(achievements.Unlock("Tag 100", nullptr), 0);
    EXPECT_EQ(service.calls, std::vector<std::string>{"unlockAchievement(797632)"});
}

TEST_F(AchievementsTest, UnlockWhileLoggedOutLeavesItForLater) {
    AchievementNotification banner(nullptr, nullptr);
    service.loggedIn = false;
    EXPECT_EQ(achievements.Unlock("Tag 100", &banner), 0);
    // The flag has to stay clear: were it set without a send, the retry after logging in would
    // return 0 and the service would not hear of it.
    EXPECT_FALSE(achievements.m_aEntries[17].m_bUnlocked);
    EXPECT_EQ(banner.pendingCount(), 0u);
    EXPECT_TRUE(service.calls.empty());

    service.loggedIn = true;
    EXPECT_EQ(achievements.Unlock("Tag 100", &banner), 1);
    EXPECT_EQ(banner.pendingCount(), 1u);
}

TEST_F(AchievementsTest, UnlockOutsidePlaySendsEveryTimeAndKeepsNoFlag) {
    qt::LogCapture log;
    // The overload without a banner leaves the flag alone, so a second call is sent just like the
    // first.
    achievements.Unlock("Credits");
    achievements.Unlock("Credits");
    EXPECT_EQ(service.count("unlockAchievement(797752)"), 2);
    EXPECT_EQ(log.count("Unlock Achievement: Sending achievement Credits (797752) to OpenFeint."), 2);
    EXPECT_FALSE(achievements.m_aEntries[29].m_bUnlocked);

    service.loggedIn = false;
    achievements.Unlock("Credits");
    EXPECT_EQ(service.count("unlockAchievement(797752)"), 2);
    EXPECT_TRUE(log.contains("Unlock Achievement: User is not logged in to OpenFeint."));

    service.loggedIn = true;
    const size_t before = service.calls.size();
    achievements.Unlock("Not an achievement");
    EXPECT_EQ(service.calls.size(), before);
}

TEST_F(AchievementsTest, ProgressIsReportedOnlyWhileLoggedIn) {
    EXPECT_EQ(achievements.UpdateByPercent("Collect 20 trill", 12.5), 1);
    EXPECT_EQ(service.calls, std::vector<std::string>{"updateAchievementPercentage(797492,12.5)"});
    EXPECT_FALSE(achievements.m_aEntries[3].m_bUnlocked);
    EXPECT_EQ(achievements.UpdateByPercent("collect 20 trill", 1.0), -1);
    service.loggedIn = false;
    EXPECT_EQ(achievements.UpdateByPercent("Collect 20 trill", 50.0), 0);
    EXPECT_EQ(service.calls.size(), 1u);
}

TEST_F(AchievementsTest, FlagsReachTheStoreOnlyThroughTheQueue) {
    AchievementNotification banner(nullptr, nullptr);
    achievements.Unlock("Tag 100", &banner);
    qe::StoredSettings::inst()->flush();  // someone else's flush carries no flag either

    // Quit without a game over: the next start has forgotten it.
    st::restartStore();
    Achievements nextRun;
    nextRun.Initialise();
    EXPECT_FALSE(nextRun.m_aEntries[17].m_bUnlocked);

    // The first table still holds the flag in memory, though the store was restarted, so it can
    // save it now.
    achievements.SubmitQueue();
    EXPECT_EQ(service.count("submitData()"), 1);
    st::restartStore();
    Achievements thirdRun;
    thirdRun.Initialise();
    EXPECT_TRUE(thirdRun.m_aEntries[17].m_bUnlocked);
    EXPECT_EQ(qe::StoredSettings::inst()->getStringForKey("Achv17"), "true");
    // Flags that are not set are written too, as the text false.
    EXPECT_EQ(qe::StoredSettings::inst()->getStringForKey("Achv16"), "false");

    // The flag loaded from the store stops a second banner.
    EXPECT_EQ(thirdRun.Unlock("Tag 100", &banner), 0);
}

TEST_F(AchievementsTest, SubmitQueueSavesEvenWhenLoggedOut) {
    achievements.m_aEntries[4].m_bUnlocked = true;
    service.loggedIn = false;
    achievements.SubmitQueue();
    EXPECT_EQ(service.count("submitData()"), 0);
    st::restartStore();
    EXPECT_TRUE(qe::StoredSettings::inst()->getBoolForKey(achievementKey(4)));
}

TEST_F(AchievementsTest, InitialiseAgainKeepsStoredFlagsAndDropsUnsavedOnes) {
    achievements.m_aEntries[0].m_bUnlocked = true;
    achievements.Save();
    achievements.m_aEntries[1].m_bUnlocked = true;  // never saved
    // Initialise takes the flags afresh from the store, so the one for row 1 is lost and the saved
    // one for row 0 survives.
    achievements.Initialise();
    EXPECT_TRUE(achievements.m_aEntries[0].m_bUnlocked);
    EXPECT_FALSE(achievements.m_aEntries[1].m_bUnlocked);
}

// Another copy of the game saved its unlocks while we played: the queue
// saves the flags of both (a false here does not lock what it unlocked),
// and ours then know them, so its achievement shows no second banner.
TEST_F(AchievementsTest, SavingKeepsWhatAnotherCopyUnlocked) {
    qe::StoredSettings* store = qe::StoredSettings::inst();
    {
        // Writing the file directly goes round the store's copy in memory. The inner braces close
        // the stream, so the text is in the file before SubmitQueue merges it.
        std::ofstream other(store->filePath(), std::ios::trunc);
        other << "<?xml version=\"1.0\"?><settings><value key=\"Achv18\">true</value>"
                 "<value key=\"Achv17\">false</value></settings>";
    }
    AchievementNotification banner(nullptr, nullptr);
    EXPECT_EQ(achievements.Unlock("Tag 100", &banner), 1);  // row 17
    // The flags are joined by or: row 17 is true here and false in the file, row 18 the reverse,
    // and both end up true.
    achievements.SubmitQueue();
    EXPECT_TRUE(achievements.m_aEntries[18].m_bUnlocked);
    EXPECT_EQ(achievements.Unlock("Tag 200", &banner), 0);  // row 18, the other's
    EXPECT_EQ(banner.pendingCount(), 1u);
    st::restartStore();
    EXPECT_TRUE(store->getBoolForKey(achievementKey(17)));
    EXPECT_TRUE(store->getBoolForKey(achievementKey(18)));
    // The default of true shows that false was really stored; a missing key would give true.
    EXPECT_FALSE(store->getBoolForKey(achievementKey(19), true));
}

}  // namespace
