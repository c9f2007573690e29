#pragma once
// The online leaderboard, achievements and the social post, handled by the
// host. Nothing is kept here: whether a user is logged in is asked each time.

class QOVOpenFeint {
public:
    static QOVOpenFeint* sharedEngine();

    void postFacebook(const char* text);
    void showLeaderboard();
    void showAchievements();
    void showDashboard();
    void submitData();
    void logoutUser();
    // True also when the host cannot be asked.
    bool isUserLoggedIn();
    // The score as decimal digits.
    void postScore(const char* score);
    void updateAchievementPercentage(const char* achievementId, float percent);
    void unlockAchievement(const char* achievementId);
    void end() {}

private:
    QOVOpenFeint() = default;
    QOVOpenFeint(const QOVOpenFeint&) = delete;
    QOVOpenFeint& operator=(const QOVOpenFeint&) = delete;
};
