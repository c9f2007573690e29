// The desktop host's leaderboard and achievement service, mostly through the
// leaderboard bridge as the game calls it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "bridge/QOVOpenFeint.h"
#include "host/DesktopHost.h"
#include "support/HostileEntries.h"
#include "support/TestSupport.h"

namespace {

using Scores = std::vector<std::uint64_t>;

// Reads in binary so that the bytes come back unchanged. A file that cannot be opened gives an
// empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class LocalService : public ::testing::Test {
protected:
    void SetUp() override { startHost(); }
    void TearDown() override { m_pHost.reset(); }

    // A new run of the program on the same data directory.
    void startHost() {
        // The old host has to be gone before the new one is built, because closing it writes
        // unsaved records. Assigning the new host directly would construct it first, and it would
        // read the file before that write.
        m_pHost.reset();
        m_pHost = std::make_unique<qhost::DesktopHost>(m_strDirectory);
        m_pHost->install();
    }
    QOVOpenFeint* service() const { return QOVOpenFeint::sharedEngine(); }
    qhost::LocalService& local() const { return m_pHost->service(); }
    std::string filePath() const { return m_strDirectory + "/service.xml"; }

    // Made once per test and kept across startHost(), which is what lets a second host find the
    // first one's records. Other tests get a directory of their own.
    std::string m_strDirectory = qt::makeTempDirectory("service");
    std::unique_ptr<qhost::DesktopHost> m_pHost;
};

TEST_F(LocalService, RecordsSurviveARestartOnceSubmitted) {
    EXPECT_TRUE(service()->isUserLoggedIn());
    service()->unlockAchievement("797632");
    service()->updateAchievementPercentage("797492", 12.5f);
    service()->postScore("1234");
    // The largest value that fits in 64 unsigned bits, to show that scores survive the file
    // without passing through a smaller or a floating-point type.
    service()->postScore("18446744073709551615");
    EXPECT_FALSE(std::filesystem::exists(filePath())) << "written before the submission";
    service()->submitData();
    ASSERT_TRUE(std::filesystem::exists(filePath()));
    EXPECT_FALSE(local().hasUnsavedChanges());

    startHost();
    EXPECT_TRUE(local().isUnlocked("797632"));
    // Unlocking alone sets the progress to 100; no percentage was sent for this achievement.
    EXPECT_EQ(local().percentComplete("797632"), 100.0f);
    EXPECT_FALSE(local().isUnlocked("797492"));
    EXPECT_EQ(local().percentComplete("797492"), 12.5f);
    EXPECT_EQ(local().bestScores(), (Scores{18446744073709551615ull, 1234}));
    const auto achievements = local().achievements();
    ASSERT_EQ(achievements.size(), 2u);
    // The list comes back in order of id, not of recording: 797632 was recorded first but stands
    // second.
    EXPECT_EQ(achievements[0].strId, "797492");
    EXPECT_EQ(achievements[1].strId, "797632");
}

TEST_F(LocalService, RecordsNotYetSubmittedAreWrittenWhenTheHostCloses) {
    service()->unlockAchievement("797752");
    // Nothing was submitted, so the record can reach the file only when startHost() destroys the
    // old host.
    startHost();
    EXPECT_TRUE(local().isUnlocked("797752"));
}

TEST_F(LocalService, OnlyTheTenBestScoresAreKeptBestFirst) {
    // Twelve scores are posted out of order, so the two lowest, 10 and 20, have to drop out.
    for (int score : {50, 10, 120, 30, 70, 90, 20, 110, 60, 100, 40, 80})
        service()->postScore(std::to_string(score).c_str());
    EXPECT_EQ(local().bestScores(), (Scores{120, 110, 100, 90, 80, 70, 60, 50, 40, 30}));
    // Equal scores posted in one run are both kept. The second 60 takes a place of its own and
    // pushes out the 30.
    service()->postScore("60");
    EXPECT_EQ(local().bestScores(), (Scores{120, 110, 100, 90, 80, 70, 60, 60, 50, 40}));
}

TEST_F(LocalService, ScoresThatAreNotPlainNumbersAreIgnored) {
    qt::LogCapture log;
    // Covers an empty text, trailing letters, a sign, a leading space, a number one above the
    // 64-bit maximum and an exponent. The number that is too large must be refused, not wrapped to
    // 0.
    for (const char* text : {"", "12a", "-5", " 7", "18446744073709551616", "1e9"}) service()->postScore(text);
    EXPECT_TRUE(local().bestScores().empty());
    EXPECT_EQ(log.lines().size(), 6u);
    EXPECT_TRUE(log.contains("Posted score \"12a\" is not a number; ignored"));
    // A refused score does not mark the profile as changed, so it causes no write later.
    EXPECT_FALSE(local().hasUnsavedChanges());
}

TEST_F(LocalService, ProgressOnlyGrowsAndAHundredPercentUnlocks) {
    service()->updateAchievementPercentage("797492", 40.0f);
    service()->updateAchievementPercentage("797492", 10.0f);
    EXPECT_EQ(local().percentComplete("797492"), 40.0f);
    // NaN compares false with everything, so it needs to be ruled out explicitly or by the way the
    // comparison is written; here the stored 40 has to survive it.
    service()->updateAchievementPercentage("797492", NAN);
    EXPECT_EQ(local().percentComplete("797492"), 40.0f);
    EXPECT_FALSE(local().isUnlocked("797492"));
    // Progress above the range is cut to 100 and then unlocks the achievement just as an exact 100
    // would.
    service()->updateAchievementPercentage("797492", 250.0f);
    EXPECT_EQ(local().percentComplete("797492"), 100.0f);
    EXPECT_TRUE(local().isUnlocked("797492"));
}

TEST_F(LocalService, LoggingOutStopsRecordingUntilTheNextStart) {
    service()->logoutUser();
    EXPECT_FALSE(service()->isUserLoggedIn());
    service()->unlockAchievement("797632");
    service()->postScore("500");
    // Submitting does not bring back what was recorded while logged out; those calls were dropped,
    // not queued.
    service()->submitData();
    EXPECT_FALSE(local().isUnlocked("797632"));
    EXPECT_TRUE(local().bestScores().empty());

    startHost();
    // The logged-out state is not stored with the records, so a new host starts logged in.
    EXPECT_TRUE(service()->isUserLoggedIn());
}

TEST_F(LocalService, ACorruptFileReadsAsEmptyIsLoggedAndIsReplacedOnTheNextWrite) {
    {
        // The inner block closes the stream, so the text is on disk before a host reads it. It
        // breaks off inside an attribute name, as a write cut short would.
        std::ofstream out(filePath(), std::ios::binary);
        out << "<?xml version=\"1.0\"?><service><achievement id=\"797632\" unlo";
    }
    qt::LogCapture log;
    // The host from SetUp has nothing unsaved, so closing it here does not overwrite the planted
    // file.
    startHost();
    EXPECT_TRUE(local().achievements().empty());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].priority, qe::LogPriority::Warn);
    EXPECT_TRUE(log.containsSubstring("is unreadable"));

    service()->submitData();  // nothing new: the file is left as it is
    EXPECT_NE(readFile(filePath()).find("unlo"), std::string::npos);
    service()->postScore("77");
    service()->submitData();
    // Empties the capture so that the check below sees just what the restart logs, which must be
    // nothing now that the file is whole again.
    log.clear();
    startHost();
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(local().bestScores(), Scores{77});
}

TEST_F(LocalService, ADocumentOfAnotherKindAlsoReadsAsEmpty) {
    {
        std::ofstream out(filePath(), std::ios::binary);
        // This parses as XML but has a different root element, so it is turned away by a later
        // check than the corrupt file and logs a different message.
        out << "<?xml version=\"1.0\"?><settings/>";
    }
    qt::LogCapture log;
    startHost();
    EXPECT_TRUE(local().achievements().empty());
    EXPECT_TRUE(log.containsSubstring("no service element"));
}

TEST_F(LocalService, TheDashboardPagesGoToTheUiHook) {
    std::vector<qhost::DashboardPage> pages;
    // The hook fills a local list by reference, and the list is compared right after the calls, so
    // the pages have to be passed on before each call returns.
    local().setDashboardHook([&](qhost::DashboardPage page) { pages.push_back(page); });
    service()->showDashboard();
    service()->showLeaderboard();
    service()->showAchievements();
    EXPECT_EQ(pages,
              (std::vector<qhost::DashboardPage>{qhost::DashboardPage::Dashboard, qhost::DashboardPage::Leaderboard,
                                                 qhost::DashboardPage::Achievements}));
}

TEST_F(LocalService, APostGoesToTheClipboardWhenThereIsVideoAndTheNoticeHookIsTold) {
    std::vector<std::pair<std::string, bool>> notices;
    local().setPostNoticeHook([&](const std::string& text, bool copied) { notices.emplace_back(text, copied); });
    const char* const post = "I scored 1,234 in Quovana!";

    service()->postFacebook(post);  // no video subsystem yet: nothing to copy to

    setenv("SDL_VIDEODRIVER", "dummy", 0);
    // The dummy driver gives SDL a video subsystem, and with it a clipboard, without a screen. It
    // is started after the first post so that both outcomes are seen in one test.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    service()->postFacebook(post);
    char* clipboard = SDL_GetClipboardText();
    EXPECT_STREQ(clipboard, post);
    // SDL hands over a copy of the clipboard text that the caller has to free with SDL_free.
    SDL_free(clipboard);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);

    // The hook is told both times, and its flag says whether the text reached the clipboard, so
    // the interface can word its notice to match.
    EXPECT_EQ(notices, (std::vector<std::pair<std::string, bool>>{{post, false}, {post, true}}));
}

// Two copies of the game on one data directory: each submits what it
// recorded, and the file ends with both: unlocks of either, the larger
// progress, every copy's scores among the ten best (none twice).
TEST_F(LocalService, ASubmissionMergesWithWhatAnotherCopySubmitted) {
    service()->postScore("500");
    service()->updateAchievementPercentage("797492", 40.0f);
    service()->submitData();
    // After the restart the host has loaded 500 and 40 percent from the file. The second copy
    // below starts from the same records, and from then on the two differ in memory.
    startHost();

    qhost::LocalService other(m_strDirectory);
    other.postScore("700");
    other.unlockAchievement("797752");
    // Less than the 40 already stored, so this must not lower the progress when the two are
    // merged.
    other.updateAchievementPercentage("797492", 20.0f);
    ASSERT_TRUE(other.submitData());

    service()->postScore("600");
    service()->updateAchievementPercentage("797492", 30.0f);  // not more than stored: nothing new
    service()->unlockAchievement("797632");
    // The file now holds the other copy's 700, which this host has not seen. The merge has to take
    // it in, and the 500 known to both sides must appear once, giving 700, 600, 500.
    ASSERT_TRUE(local().submitData());
    // The first pass checks what the merge left in memory. The restart at its end makes the second
    // pass check what was written to the file.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "in memory" : "after a restart");
        EXPECT_EQ(local().bestScores(), (Scores{700, 600, 500}));
        EXPECT_TRUE(local().isUnlocked("797752"));
        EXPECT_TRUE(local().isUnlocked("797632"));
        EXPECT_EQ(local().percentComplete("797492"), 40.0f);
        startHost();
    }
}

// Whatever is at the file's name, the service starts at once with an empty
// profile, says what it found, and its next write puts a regular file there
// without touching what a link pointed at (a directory stays, and the write
// fails).
TEST(LocalServiceFile, OnlyARegularFileIsReadAndAWriteReplacesAnythingElse) {
    for (const qt::PlantedCase& c : qt::kPlantedCases) {
        SCOPED_TRACE(c.label);
        const std::string directory = qt::makeTempDirectory(std::string("service-planted-") + c.label);
        const std::string victim = qt::makeTempDirectory("player-files") + "/notes.txt";
        const std::string path = directory + "/" + qhost::LocalService::kFileName;
        // The victim is a valid profile with a score of its own. If a link were followed, 99 would
        // show up in bestScores(), so the check for an empty list also proves that the link was
        // not read.
        const std::string victimText = "<service><score>99</score></service>";
        qt::plant(c.kind, path, victim, victimText);

        // A first read runs under a time limit, since opening some kinds of entry can block for
        // ever. It comes before the log capture, so its message is not counted with those of the
        // second read.
        ASSERT_TRUE(qt::finishesWithin(10.0, [&] { qhost::LocalService probe(directory); }))
            << "reading hung or crashed";
        qt::LogCapture log;
        {
            // The inner scope ends this service before the checks on the directory entry, so a
            // write made on closing would be seen by them too.
            qhost::LocalService service(directory);
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_NE(log.lines()[0].message.find(path), std::string::npos) << log.lines()[0].message;
            EXPECT_NE(log.lines()[0].message.find(c.logged), std::string::npos) << log.lines()[0].message;
            EXPECT_TRUE(service.bestScores().empty());
            service.postScore("5");
            EXPECT_EQ(service.submitData(), c.kind != qt::Planted::Directory);
        }
        if (c.kind == qt::Planted::Directory) {
            // The directory's content has to survive the failed write as well; the remaining
            // checks expect a regular file and are skipped for this case.
            EXPECT_TRUE(std::filesystem::is_directory(path + "/inside"));
            continue;
        }
        // symlink_status looks at the entry itself. A link left in place would fail here even if
        // it pointed at a regular file.
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path)));
        // A fresh service reads the score back, which shows that the replacement is a complete
        // profile.
        EXPECT_EQ(qhost::LocalService(directory).bestScores(), Scores{5});
        if (c.kind == qt::Planted::LinkToPlayerFile) {
            EXPECT_EQ(qt::readWholeFile(victim), victimText);
        }
    }
}

}  // namespace
