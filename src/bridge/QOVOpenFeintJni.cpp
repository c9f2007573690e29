/*
 * Each exported function passes its matching constant and its arguments, in signature order, to
 * callHostStatic. The void functions drop the outcome, so a failed request isn't reported to the
 * caller.
 */
#include "bridge/QOVOpenFeintJni.h"

#include "bridge/HostMethods.h"

using qov::callHostStatic;
namespace h = qov::host;

extern "C" {

void postFacebookJNI(const char* text) { callHostStatic(h::kPostFacebook, text); }
void showLeaderboardJNI() { callHostStatic(h::kShowLeaderboard); }
void showAchievementsJNI() { callHostStatic(h::kShowAchievements); }
void showDashboardJNI() { callHostStatic(h::kShowDashboard); }
void submitDataJNI() { callHostStatic(h::kSubmitData); }
void logoutUserJNI() { callHostStatic(h::kLogoutUser); }
// A true result doesn't prove a login, so code that needs certainty can't rely on it alone.
bool isUserLoggedInJNI() { return callHostStatic(h::kIsUserLoggedIn); }
void postScoreJNI(const char* score) { callHostStatic(h::kPostScore, score); }
void updateAchievementPercentageJNI(const char* achievementId, float percent) {
    callHostStatic(h::kUpdateAchievementPercentage, achievementId, percent);
}
void unlockAchievementJNI(const char* achievementId) { callHostStatic(h::kUnlockAchievement, achievementId); }

}  // extern "C"
