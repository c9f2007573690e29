#pragma once
// A host that does nothing: every call is taken and answered as a quiet,
// logged-in device would. Fakes that look at some calls derive from it and
// override just those. With `reportPreloads` a music preload reports back
// on the main thread at the start of a later frame, as the desktop's does.

#include <string>

#include "bridge/HostBackend.h"
#include "bridge/QOVAudioEngine.h"
#include "engine/MainThread.h"

namespace ts {

class QuietHost : public qov::HostBackend {
public:
    explicit QuietHost(bool reportPreloads = false) : m_bReportPreloads(reportPreloads) {}

    int preloads = 0;  // music preloads asked for

    void setQOVSoundVolume(float) override {}
    float getQOVSoundVolume() override { return 1.0f; }
    void stopQOVSound(const char*) override {}
    void playQOVSound(const char*) override {}
    void preloadQOVSound(const char*) override {}
    void setQOVMusicVolume(float) override {}
    float getQOVMusicVolume() override { return 1.0f; }
    bool isQOVMusicPlaying(const char*) override { return false; }
    void rewindQOVMusic(const char*) override {}
    void resumeQOVMusic(const char*) override {}
    void pauseQOVMusic(const char*) override {}
    void stopQOVMusic(const char*) override {}
    void unloadQOVMusic(const char*) override {}
    void playQOVMusic(const char*, bool) override {}
    void preloadQOVMusicAsync(const char* name) override {
        ++preloads;
        if (m_bReportPreloads)
            qe::postToMainThread("music:" + std::string(name),
                                 [file = std::string(name)] { QOVAudioEngine::preloadComplete(file.c_str()); });
    }
    void QOVend() override {}

    void postFacebook(const char*) override {}
    void showLeaderboard() override {}
    void showAchievements() override {}
    void showDashboard() override {}
    void submitData() override {}
    void logoutUser() override {}
    bool isUserLoggedIn() override { return true; }
    void postScore(const char*) override {}
    void updateAchievementPercentage(const char*, float) override {}
    void unlockAchievement(const char*) override {}

private:
    bool m_bReportPreloads;
};

}  // namespace ts
