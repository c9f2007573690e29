/*
 * Chooses which host answers the bridges' calls and supplies the one that goes through Java. That
 * host adds no logic: each method passes its arguments to the exported function of the same name
 * with a JNI suffix. A native host can be installed through an atomic pointer, and the choice
 * between the two is made afresh on each request.
 */
#include "bridge/HostBackend.h"

#include <atomic>

#include "bridge/HostCall.h"
#include "bridge/QOVAudioEngineJni.h"
#include "bridge/QOVOpenFeintJni.h"

namespace qov {
namespace {

// Holds no state, so a single shared instance is enough.
class JniHost final : public HostBackend {
public:
    void setQOVSoundVolume(float volume) override { setQOVSoundVolumeJNI(volume); }
    float getQOVSoundVolume() override { return getQOVSoundVolumeJNI(); }
    void stopQOVSound(const char* name) override { stopQOVSoundJNI(name); }
    void playQOVSound(const char* name) override { playQOVSoundJNI(name); }
    void preloadQOVSound(const char* name) override { preloadQOVSoundJNI(name); }
    void setQOVMusicVolume(float volume) override { setQOVMusicVolumeJNI(volume); }
    float getQOVMusicVolume() override { return getQOVMusicVolumeJNI(); }
    bool isQOVMusicPlaying(const char* name) override { return isQOVMusicPlayingJNI(name); }
    void rewindQOVMusic(const char* name) override { rewindQOVMusicJNI(name); }
    void resumeQOVMusic(const char* name) override { resumeQOVMusicJNI(name); }
    void pauseQOVMusic(const char* name) override { pauseQOVMusicJNI(name); }
    void stopQOVMusic(const char* name) override { stopQOVMusicJNI(name); }
    void unloadQOVMusic(const char* name) override { unloadQOVMusicJNI(name); }
    void playQOVMusic(const char* name, bool loop) override { playQOVMusicJNI(name, loop); }
    void preloadQOVMusicAsync(const char* name) override { preloadQOVMusicAsyncJNI(name); }
    void QOVend() override { QOVendJNI(); }

    void postFacebook(const char* text) override { postFacebookJNI(text); }
    void showLeaderboard() override { showLeaderboardJNI(); }
    void showAchievements() override { showAchievementsJNI(); }
    void showDashboard() override { showDashboardJNI(); }
    void submitData() override { submitDataJNI(); }
    void logoutUser() override { logoutUserJNI(); }
    bool isUserLoggedIn() override { return isUserLoggedInJNI(); }
    void postScore(const char* score) override { postScoreJNI(score); }
    void updateAchievementPercentage(const char* achievementId, float percent) override {
        updateAchievementPercentageJNI(achievementId, percent);
    }
    void unlockAchievement(const char* achievementId) override { unlockAchievementJNI(achievementId); }
};

// Atomic so that installing and reading may happen on different threads; it guards the pointer
// only, not the lifetime of the host behind it.
std::atomic<HostBackend*> s_pInstalledHost{nullptr};

}  // namespace

HostBackend& jniHost() {
    // Built on first use, and the language makes that first construction thread-safe.
    static JniHost s_host;
    return s_host;
}

void installHost(HostBackend* host) { s_pInstalledHost.store(host); }

HostBackend* installedHost() { return s_pInstalledHost.load(); }

// A recorded Java VM wins even when a native host is installed. The reference is best fetched for
// each call, not kept, since a later installHost or a VM arriving changes the answer.
HostBackend& activeHost() {
    if (javaHostPresent()) return jniHost();
    // Loaded once into a local, so the pointer tested is the one dereferenced even if another
    // thread removes the host in between.
    if (HostBackend* host = installedHost()) return *host;
    return jniHost();
}

}  // namespace qov
