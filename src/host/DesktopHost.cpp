/*
 * Answers the game's host calls on the desktop by passing them to a music player, a sound player,
 * a local service and, when one is set, a remote service. After install() the calls come in
 * through the HostBackend interface. Calls that carry a name or text are checked for null before
 * they go on. Scores, unlocks and progress reach the local service first and then the remote one,
 * which gets a score only together with the replay of its game.
 */
#include "host/DesktopHost.h"

#include <cstdlib>

#include "bridge/QOVAudioEngine.h"
#include "engine/Log.h"
#include "engine/StoredSettings.h"
#include "host/HostLog.h"

namespace qhost {
namespace {

// The game never passes a null name; if it does, the call does nothing.
bool named(const char* name, const char* operation) {
    // The music player takes names as std::string, which must not be built from a null pointer, so
    // callers go on only when this returns true.
    if (name) return true;
    qe::logPrint(qe::LogPriority::Warn, kHostLogTag, "%s without a name ignored", operation);
    return false;
}

// Quitting waits this long at most for the queue to go out.
constexpr int kRemoteQuitMilliseconds = 1500;

}  // namespace

DesktopHost::DesktopHost() : DesktopHost(qe::StoredSettings::dataDirectory()) {}

// The music player also calls this for a file that is missing or cannot be decoded, so the report
// says that a preload is over, not that the track can be heard.
DesktopHost::DesktopHost(const std::string& dataDirectory)
    : m_music([](const std::string& name) { QOVAudioEngine::preloadComplete(name.c_str()); }),
      m_service(dataDirectory) {}

DesktopHost::~DesktopHost() {
    // Uninstalling comes first, so the bridges no longer point at an object that is going away.
    // The remote service then gets its wait while all members still exist.
    uninstall();
    finishRemote();
}

void DesktopHost::setRemoteService(std::unique_ptr<RemoteService> remote,
                                   std::function<std::string(std::uint64_t)> replayOf) {
    // A service set earlier is destroyed here. replayOf may be empty; postScore() then finds no
    // replay and sends nothing to the remote service.
    m_pRemote = std::move(remote);
    m_fnReplayOf = std::move(replayOf);
}

void DesktopHost::finishRemote() {
    if (m_pRemote) m_pRemote->finish(kRemoteQuitMilliseconds);
}

void DesktopHost::install() { qov::installHost(this); }

void DesktopHost::uninstall() {
    // Another host may have been installed since; it stays in place when this one goes.
    if (qov::installedHost() == this) qov::installHost(nullptr);
}

void DesktopHost::setQOVSoundVolume(float volume) { m_sounds.setVolume(volume); }
float DesktopHost::getQOVSoundVolume() { return m_sounds.volume(); }
void DesktopHost::stopQOVSound(const char* name) {
    if (named(name, "stopQOVSound")) m_sounds.stop(name);
}
void DesktopHost::playQOVSound(const char* name) {
    if (named(name, "playQOVSound")) m_sounds.play(name);
}
void DesktopHost::preloadQOVSound(const char* name) {
    if (named(name, "preloadQOVSound")) m_sounds.preload(name);
}

void DesktopHost::setQOVMusicVolume(float volume) { m_music.setVolume(volume); }
float DesktopHost::getQOVMusicVolume() { return m_music.volume(); }
bool DesktopHost::isQOVMusicPlaying(const char* name) {
    // A null name answers false and never reaches the player.
    return named(name, "isQOVMusicPlaying") && m_music.isPlaying(name);
}
void DesktopHost::rewindQOVMusic(const char* name) {
    if (named(name, "rewindQOVMusic")) m_music.rewind(name);
}
void DesktopHost::resumeQOVMusic(const char* name) {
    if (named(name, "resumeQOVMusic")) m_music.resume(name);
}
void DesktopHost::pauseQOVMusic(const char* name) {
    if (named(name, "pauseQOVMusic")) m_music.pause(name);
}
void DesktopHost::stopQOVMusic(const char* name) {
    if (named(name, "stopQOVMusic")) m_music.stop(name);
}
void DesktopHost::unloadQOVMusic(const char* name) {
    if (named(name, "unloadQOVMusic")) m_music.unload(name);
}
void DesktopHost::playQOVMusic(const char* name, bool loop) {
    if (named(name, "playQOVMusic")) m_music.play(name, loop);
}
void DesktopHost::preloadQOVMusicAsync(const char* name) {
    if (named(name, "preloadQOVMusicAsync")) m_music.preloadAsync(name);
}
void DesktopHost::QOVend() {
    // Ends both players but leaves the host installed and its services as they are.
    m_music.end();
    m_sounds.end();
}

void DesktopHost::postFacebook(const char* text) {
    if (!named(text, "postFacebook")) return;
    if (!m_pRemote) {
        if (m_fnShare) m_fnShare(text);
        return m_service.postFacebook(text);
    }
    // The link proves the score: its page once the service has verified
    // it, until then the player's page, and the post says so.
    bool pending = true;
    // shareLink() sets pending. For the text "500 points" the post is "500 points (waiting to be
    // verified) " and the link while it is true, or "500 points " and the link when it is false.
    const std::string link = m_pRemote->shareLink(pending);
    const std::string post = std::string(text) + (pending ? " (waiting to be verified) " : " ") + link;
    if (m_fnShare) m_fnShare(post);
    m_service.postFacebook(post);
}
void DesktopHost::showLeaderboard() { m_service.showDashboard(DashboardPage::Leaderboard); }
void DesktopHost::showAchievements() { m_service.showDashboard(DashboardPage::Achievements); }
void DesktopHost::showDashboard() { m_service.showDashboard(DashboardPage::Dashboard); }
void DesktopHost::submitData() {
    m_service.submitData();
    if (m_pRemote) m_pRemote->submitData();
}
void DesktopHost::logoutUser() {
    m_service.logoutUser();
    if (m_pRemote) m_pRemote->logoutUser();
}
bool DesktopHost::isUserLoggedIn() { return m_pRemote ? m_pRemote->isUserLoggedIn() : m_service.isUserLoggedIn(); }
void DesktopHost::postScore(const char* score) {
    if (!named(score, "postScore")) return;
    // Done before the replay is looked for, so a score without one still counts on this device.
    m_service.postScore(score);
    if (!m_pRemote) return;
    // The service is sent the game itself, not a number: it plays the
    // replay again and boards the score it gets.
    char* end = nullptr;
    const unsigned long long value = std::strtoull(score, &end, 10);
    // The whole text must be a number: "1200" gives 1200 with end at the terminator, while "1,200"
    // stops at the comma and is not looked up. Without a lookup function the replay is empty as
    // well, and both cases leave through the return below.
    const std::string replay = m_fnReplayOf && end && *end == '\0' ? m_fnReplayOf(value) : std::string();
    if (replay.empty()) {
        qe::logPrint(qe::LogPriority::Info, kHostLogTag, "Score %s has no replay to send; kept on this device only",
                     score);
        return;
    }
    m_pRemote->postScore(value, replay);
}
void DesktopHost::updateAchievementPercentage(const char* achievementId, float percent) {
    if (!named(achievementId, "updateAchievementPercentage")) return;
    m_service.updateAchievementPercentage(achievementId, percent);
    if (m_pRemote) m_pRemote->updateAchievementPercentage(achievementId, percent);
}
void DesktopHost::unlockAchievement(const char* achievementId) {
    if (!named(achievementId, "unlockAchievement")) return;
    m_service.unlockAchievement(achievementId);
    if (m_pRemote) m_pRemote->unlockAchievement(achievementId);
}

}  // namespace qhost
