/*
 * Leaderboard, achievement and social requests are forwarded to the host that activeHost() returns
 * at each call. The shared object has no state of its own, so there is nothing to set up before
 * the first request.
 */
#include "bridge/QOVOpenFeint.h"

#include "bridge/HostBackend.h"

using qov::activeHost;

QOVOpenFeint* QOVOpenFeint::sharedEngine() {
    static QOVOpenFeint s_service;
    return &s_service;
}

void QOVOpenFeint::postFacebook(const char* text) { activeHost().postFacebook(text); }
void QOVOpenFeint::showLeaderboard() { activeHost().showLeaderboard(); }
void QOVOpenFeint::showAchievements() { activeHost().showAchievements(); }
void QOVOpenFeint::showDashboard() { activeHost().showDashboard(); }
void QOVOpenFeint::submitData() { activeHost().submitData(); }
void QOVOpenFeint::logoutUser() { activeHost().logoutUser(); }
// Each call asks the host again, so the answer can change between two calls.
bool QOVOpenFeint::isUserLoggedIn() { return activeHost().isUserLoggedIn(); }
void QOVOpenFeint::postScore(const char* score) { activeHost().postScore(score); }
void QOVOpenFeint::updateAchievementPercentage(const char* achievementId, float percent) {
    activeHost().updateAchievementPercentage(achievementId, percent);
}
void QOVOpenFeint::unlockAchievement(const char* achievementId) { activeHost().unlockAchievement(achievementId); }
