#pragma once
// What the bridges ask of a host: one operation per static method of the Java
// host activity, same names and arguments. Two hosts answer: the JNI host
// (the Java activity through the exported ...JNI functions) and, on the
// desktop, a native host the program installs.

namespace qov {

class HostBackend {
public:
    virtual ~HostBackend() = default;

    // Music and sounds, by file name.
    virtual void setQOVSoundVolume(float volume) = 0;
    virtual float getQOVSoundVolume() = 0;
    virtual void stopQOVSound(const char* name) = 0;
    virtual void playQOVSound(const char* name) = 0;
    virtual void preloadQOVSound(const char* name) = 0;
    virtual void setQOVMusicVolume(float volume) = 0;
    virtual float getQOVMusicVolume() = 0;
    virtual bool isQOVMusicPlaying(const char* name) = 0;
    virtual void rewindQOVMusic(const char* name) = 0;
    virtual void resumeQOVMusic(const char* name) = 0;
    virtual void pauseQOVMusic(const char* name) = 0;
    virtual void stopQOVMusic(const char* name) = 0;
    virtual void unloadQOVMusic(const char* name) = 0;
    virtual void playQOVMusic(const char* name, bool loop) = 0;
    // Loads without blocking; when ready the host reports the same name
    // through QOVAudioEngine::preloadComplete on the main thread.
    virtual void preloadQOVMusicAsync(const char* name) = 0;
    virtual void QOVend() = 0;

    // Leaderboard, achievements and the social post.
    virtual void postFacebook(const char* text) = 0;
    virtual void showLeaderboard() = 0;
    virtual void showAchievements() = 0;
    virtual void showDashboard() = 0;
    virtual void submitData() = 0;
    virtual void logoutUser() = 0;
    virtual bool isUserLoggedIn() = 0;
    virtual void postScore(const char* score) = 0;
    virtual void updateAchievementPercentage(const char* achievementId, float percent) = 0;
    virtual void unlockAchievement(const char* achievementId) = 0;
};

// The host reached through the Java VM; with no VM recorded each call logs
// its failure and answers the failure result.
HostBackend& jniHost();

// The desktop program installs its native host here (nullptr removes it).
// The host must outlive its installation.
void installHost(HostBackend* host);
HostBackend* installedHost();

// The host the bridges call now: the JNI host when a Java VM is recorded,
// else the installed host, else the JNI host (which fails and logs).
HostBackend& activeHost();

}  // namespace qov
