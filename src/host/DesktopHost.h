#pragma once
// The host of the desktop program: every host operation the bridges call,
// done natively (music and sounds on SDL_mixer, a local leaderboard and
// achievement service). The program makes one, installs it, and the bridges
// use it whenever no Java VM is recorded. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "bridge/HostBackend.h"
#include "host/HostMusicPlayer.h"
#include "host/HostSoundPlayer.h"
#include "host/LocalService.h"
#include "host/RemoteService.h"

namespace qhost {

class DesktopHost final : public qov::HostBackend {
public:
    // The service file lives in dataDirectory (by default the stored
    // settings' directory).
    DesktopHost();
    explicit DesktopHost(const std::string& dataDirectory);
    // Uninstalls itself if installed; writes unsubmitted service records.
    ~DesktopHost() override;
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // Makes this the host of the bridges (when no Java VM is recorded).
    void install();
    void uninstall();

    HostMusicPlayer& music() { return m_music; }
    HostSoundPlayer& sounds() { return m_sounds; }
    LocalService& service() { return m_service; }

    // A service on the network beside the local profile: scores, unlocks
    // and progress go to both (the local profile is what the game shows
    // until the service has verified a score); logged in means its account.
    // `replayOf` gives the replay of the game that just scored (or "").
    void setRemoteService(std::unique_ptr<RemoteService> remote,
                          std::function<std::string(std::uint64_t score)> replayOf);
    RemoteService* remote() { return m_pRemote.get(); }
    // Where the page can share (the browser's Web Share API), a post goes
    // there too.
    void setShareHook(std::function<void(const std::string&)> share) { m_fnShare = std::move(share); }
    // Quitting: the remote service's bounded moment to send.
    void finishRemote();

    void setQOVSoundVolume(float volume) override;
    float getQOVSoundVolume() override;
    void stopQOVSound(const char* name) override;
    void playQOVSound(const char* name) override;
    void preloadQOVSound(const char* name) override;
    void setQOVMusicVolume(float volume) override;
    float getQOVMusicVolume() override;
    bool isQOVMusicPlaying(const char* name) override;
    void rewindQOVMusic(const char* name) override;
    void resumeQOVMusic(const char* name) override;
    void pauseQOVMusic(const char* name) override;
    void stopQOVMusic(const char* name) override;
    void unloadQOVMusic(const char* name) override;
    void playQOVMusic(const char* name, bool loop) override;
    // Completion goes through the main-thread queue to
    // QOVAudioEngine::preloadComplete, as the Java host's does.
    void preloadQOVMusicAsync(const char* name) override;
    void QOVend() override;

    void postFacebook(const char* text) override;
    void showLeaderboard() override;
    void showAchievements() override;
    void showDashboard() override;
    void submitData() override;
    void logoutUser() override;
    bool isUserLoggedIn() override;
    void postScore(const char* score) override;
    void updateAchievementPercentage(const char* achievementId, float percent) override;
    void unlockAchievement(const char* achievementId) override;

private:
    HostMusicPlayer m_music;
    HostSoundPlayer m_sounds;
    LocalService m_service;
    std::unique_ptr<RemoteService> m_pRemote;
    std::function<std::string(std::uint64_t)> m_fnReplayOf;
    std::function<void(const std::string&)> m_fnShare;
};

}  // namespace qhost
