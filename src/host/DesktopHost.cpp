/*
 * Passes the bridges' calls on to three members: m_music, m_sounds and m_service. Operations that
 * take a C string check it with named() first, because the members take std::string, which must
 * not be made from a null pointer. Music preloads also run the other way: the player calls the
 * lambda set in the constructor, which hands the name to QOVAudioEngine::preloadComplete. The
 * bridges see this object between install() and uninstall().
 */
#include "host/DesktopHost.h"

#include "bridge/QOVAudioEngine.h"
#include "engine/Log.h"
#include "engine/StoredSettings.h"
#include "host/HostLog.h"

namespace qhost {
namespace {

// The game never passes a null name; if it does, the call does nothing.
bool named(const char* name, const char* operation) {
    // Only null is caught; an empty string goes on to the member.
    if (name) return true;
    qe::logPrint(qe::LogPriority::Warn, kHostLogTag, "%s without a name ignored", operation);
    return false;
}

}  // namespace

DesktopHost::DesktopHost() : DesktopHost(qe::StoredSettings::dataDirectory()) {}

// The default constructor delegates here, so the preload report is wired up in one place. The
// lambda captures nothing and so depends on no lifetime.
DesktopHost::DesktopHost(const std::string& dataDirectory)
    : m_music([](const std::string& name) { QOVAudioEngine::preloadComplete(name.c_str()); }),
      m_service(dataDirectory) {}

// The body runs before the members are destroyed, so the bridges lose the pointer while the
// players still exist.
DesktopHost::~DesktopHost() { uninstall(); }

void DesktopHost::install() { qov::installHost(this); }

void DesktopHost::uninstall() {
    // Only our own installation is cleared: if host B was installed after host A, A's uninstall()
    // leaves B in place.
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
    // A null name answers false.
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
// Ends music and sounds only. The service is left alone, so unsubmitted records wait for
// submitData() or for its destructor.
void DesktopHost::QOVend() {
    m_music.end();
    m_sounds.end();
}

void DesktopHost::postFacebook(const char* text) {
    if (named(text, "postFacebook")) m_service.postFacebook(text);
}
void DesktopHost::showLeaderboard() { m_service.showDashboard(DashboardPage::Leaderboard); }
void DesktopHost::showAchievements() { m_service.showDashboard(DashboardPage::Achievements); }
void DesktopHost::showDashboard() { m_service.showDashboard(DashboardPage::Dashboard); }
void DesktopHost::submitData() { m_service.submitData(); }
void DesktopHost::logoutUser() { m_service.logoutUser(); }
bool DesktopHost::isUserLoggedIn() { return m_service.isUserLoggedIn(); }
void DesktopHost::postScore(const char* score) {
    if (named(score, "postScore")) m_service.postScore(score);
}
void DesktopHost::updateAchievementPercentage(const char* achievementId, float percent) {
    if (named(achievementId, "updateAchievementPercentage"))
        m_service.updateAchievementPercentage(achievementId, percent);
}
void DesktopHost::unlockAchievement(const char* achievementId) {
    if (named(achievementId, "unlockAchievement")) m_service.unlockAchievement(achievementId);
}

}  // namespace qhost
