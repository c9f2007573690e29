/*
 * Wraps another host: each override raises the tally kept under its own name, then calls the same
 * operation on the wrapped host and hands back any answer. The tallies are read through count and
 * total, or straight from the public map. The wrapped host is held by reference, so it must
 * outlive the wrapper.
 */
#pragma once
// A host that counts every call by operation name and passes it on to
// another host: for telling how often the game reaches the host.

#include <map>
#include <string>

#include "bridge/HostBackend.h"

namespace ts {

class CountingHost final : public qov::HostBackend {
public:
    explicit CountingHost(qov::HostBackend& inner) : m_inner(inner) {}

    // An operation gets an entry at its first call, so one that was never called is absent.
    // Clearing the map starts the count from 0 again.
    std::map<std::string, long long> calls;

    // Uses find, because operator[] would insert an entry and cannot be used on a const map. A
    // name that was never called gives 0, and so does a misspelt one.
    long long count(const std::string& name) const {
        auto it = calls.find(name);
        return it == calls.end() ? 0 : it->second;
    }
    // Two calls of playQOVSound and one of submitData give 3.
    long long total() const {
        long long sum = 0;
        for (const auto& [name, n] : calls) sum += n;
        return sum;
    }

    // The comma makes note finish before the inner call starts, so an operation is counted even if
    // the inner host throws. In the getters the expression takes the value of its right side: the
    // inner host's answer is returned and note's number is dropped.
    void setQOVSoundVolume(float v) override { note("setQOVSoundVolume"), m_inner.setQOVSoundVolume(v); }
    float getQOVSoundVolume() override { return note("getQOVSoundVolume"), m_inner.getQOVSoundVolume(); }
    void stopQOVSound(const char* n) override { note("stopQOVSound"), m_inner.stopQOVSound(n); }
    void playQOVSound(const char* n) override { note("playQOVSound"), m_inner.playQOVSound(n); }
    void preloadQOVSound(const char* n) override { note("preloadQOVSound"), m_inner.preloadQOVSound(n); }
    void setQOVMusicVolume(float v) override { note("setQOVMusicVolume"), m_inner.setQOVMusicVolume(v); }
    float getQOVMusicVolume() override { return note("getQOVMusicVolume"), m_inner.getQOVMusicVolume(); }
    bool isQOVMusicPlaying(const char* n) override { return note("isQOVMusicPlaying"), m_inner.isQOVMusicPlaying(n); }
    void rewindQOVMusic(const char* n) override { note("rewindQOVMusic"), m_inner.rewindQOVMusic(n); }
    void resumeQOVMusic(const char* n) override { note("resumeQOVMusic"), m_inner.resumeQOVMusic(n); }
    void pauseQOVMusic(const char* n) override { note("pauseQOVMusic"), m_inner.pauseQOVMusic(n); }
    void stopQOVMusic(const char* n) override { note("stopQOVMusic"), m_inner.stopQOVMusic(n); }
    void unloadQOVMusic(const char* n) override { note("unloadQOVMusic"), m_inner.unloadQOVMusic(n); }
    void playQOVMusic(const char* n, bool loop) override { note("playQOVMusic"), m_inner.playQOVMusic(n, loop); }
    void preloadQOVMusicAsync(const char* n) override { note("preloadQOVMusicAsync"), m_inner.preloadQOVMusicAsync(n); }
    void QOVend() override { note("QOVend"), m_inner.QOVend(); }

    void postFacebook(const char* t) override { note("postFacebook"), m_inner.postFacebook(t); }
    void showLeaderboard() override { note("showLeaderboard"), m_inner.showLeaderboard(); }
    void showAchievements() override { note("showAchievements"), m_inner.showAchievements(); }
    void showDashboard() override { note("showDashboard"), m_inner.showDashboard(); }
    void submitData() override { note("submitData"), m_inner.submitData(); }
    void logoutUser() override { note("logoutUser"), m_inner.logoutUser(); }
    bool isUserLoggedIn() override { return note("isUserLoggedIn"), m_inner.isUserLoggedIn(); }
    void postScore(const char* s) override { note("postScore"), m_inner.postScore(s); }
    void updateAchievementPercentage(const char* id, float p) override {
        note("updateAchievementPercentage"), m_inner.updateAchievementPercentage(id, p);
    }
    void unlockAchievement(const char* id) override { note("unlockAchievement"), m_inner.unlockAchievement(id); }

private:
    // operator[] creates a missing entry at 0, so the first call leaves 1. The cast narrows just
    // the returned number; the map keeps the full tally.
    int note(const char* name) { return static_cast<int>(++calls[name]); }
    qov::HostBackend& m_inner;
};

}  // namespace ts
