#pragma once
// The leaderboard and achievement service of the desktop host: a local
// profile, logged in at every start, whose unlocks, progress and posted
// scores are kept in "service.xml" in the data directory. The dashboard and
// the social post are shown by the game's UI through two hooks.
// Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qhost {

enum class DashboardPage { Dashboard, Leaderboard, Achievements };

class LocalService {
public:
    static constexpr const char* kFileName = "service.xml";
    static constexpr int kBestScoreCount = 10;

    struct AchievementRecord {
        std::string strId;
        float fPercent = 0.0f;  // 0 .. 100
        bool bUnlocked = false;
    };

    // Reads the file in `directory`; a missing file is an empty profile, an
    // unreadable one (or anything there that is not a regular file) too
    // (logged, and replaced at the next write).
    explicit LocalService(std::string directory);
    // Writes what has not been submitted yet.
    ~LocalService();
    LocalService(const LocalService&) = delete;
    LocalService& operator=(const LocalService&) = delete;

    bool isUserLoggedIn() const { return m_bLoggedIn; }
    // Until the next start; while logged out nothing is recorded.
    void logoutUser();

    void unlockAchievement(const std::string& id);
    // Progress only grows; 100 unlocks.
    void updateAchievementPercentage(const std::string& id, float percent);
    // The score as decimal digits; the ten best are kept.
    void postScore(const std::string& score);
    // Writes the file atomically when anything changed, merged with what
    // another copy of the game may have written to it meanwhile (under the
    // data directory's lock); false if that failed. Afterwards the profile
    // in memory is the merged one.
    bool submitData();
    // Memory only: records are kept as ever, but nothing reaches the file.
    void setMemoryOnly(bool memoryOnly) { m_bMemoryOnly = memoryOnly; }

    void showDashboard(DashboardPage page);
    // Copies the text to the clipboard (when a video subsystem is up) and
    // tells the UI.
    void postFacebook(const std::string& text);

    // Hooks the UI provides: open the service overlay at a page, and show a
    // notice that a post was made (copied: it is on the clipboard).
    void setDashboardHook(std::function<void(DashboardPage)> hook) { m_fnDashboard = std::move(hook); }
    void setPostNoticeHook(std::function<void(const std::string& text, bool copied)> hook) {
        m_fnPostNotice = std::move(hook);
    }

    // For the overlay.
    std::vector<AchievementRecord> achievements() const;  // by id
    bool isUnlocked(const std::string& id) const;
    float percentComplete(const std::string& id) const;                             // 0 when never reported
    const std::vector<std::uint64_t>& bestScores() const { return m_vBestScores; }  // best first

    const std::string& filePath() const { return m_strPath; }
    bool hasUnsavedChanges() const { return m_bDirty; }

private:
    void load();
    bool recording(const char* what) const;

    std::string m_strPath;
    std::map<std::string, AchievementRecord> m_achievements;
    std::vector<std::uint64_t> m_vBestScores;
    std::vector<std::uint64_t> m_vPostedScores;  // posted since the file was last read or written, best first
    bool m_bLoggedIn = true;
    bool m_bDirty = false;
    bool m_bMemoryOnly = false;
    std::function<void(DashboardPage)> m_fnDashboard;
    std::function<void(const std::string&, bool)> m_fnPostNotice;
};

}  // namespace qhost
