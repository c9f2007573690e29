#pragma once
// The exported functions of the leaderboard and social bridge: each makes its
// JNI call to the host activity's static method of the same name (without
// "JNI"). Texts are 8-bit zero-terminated strings.

extern "C" {

void postFacebookJNI(const char* text);
void showLeaderboardJNI();
void showAchievementsJNI();
void showDashboardJNI();
void submitDataJNI();
void logoutUserJNI();
bool isUserLoggedInJNI();  // true also when the call cannot be made
void postScoreJNI(const char* score);
void updateAchievementPercentageJNI(const char* achievementId, float percent);
void unlockAchievementJNI(const char* achievementId);
}
