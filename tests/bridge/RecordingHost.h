/*
 * Stands in for the desktop host: each call is turned into text and appended to one list, and the
 * queries also return fixed answers. The text has to match the operation table character for
 * character, since tests compare the two lists directly. Nothing clears the list here; a test that
 * reuses a host does it.
 */
#pragma once
// A host that writes down every call in the form the operation table uses
// and answers with the table's host answers.

#include <string>
#include <vector>

#include "BridgeOperations.h"
#include "bridge/HostBackend.h"

namespace bt {

class RecordingHost final : public qov::HostBackend {
public:
    // In the order the calls arrived, which is what shows that a stop came before its unload.
    std::vector<std::string> calls;

    void setQOVSoundVolume(float volume) override { record("setQOVSoundVolume(" + text(volume) + ")"); }
    // The comma operator records first and then yields the constant, so a query leaves a trace
    // like any other call.
    float getQOVSoundVolume() override { return record("getQOVSoundVolume()"), kHostSoundVolume; }
    void stopQOVSound(const char* name) override { record("stopQOVSound", name); }
    void playQOVSound(const char* name) override { record("playQOVSound", name); }
    void preloadQOVSound(const char* name) override { record("preloadQOVSound", name); }
    void setQOVMusicVolume(float volume) override { record("setQOVMusicVolume(" + text(volume) + ")"); }
    float getQOVMusicVolume() override { return record("getQOVMusicVolume()"), kHostMusicVolume; }
    bool isQOVMusicPlaying(const char* name) override { return record("isQOVMusicPlaying", name), kHostMusicPlaying; }
    void rewindQOVMusic(const char* name) override { record("rewindQOVMusic", name); }
    void resumeQOVMusic(const char* name) override { record("resumeQOVMusic", name); }
    void pauseQOVMusic(const char* name) override { record("pauseQOVMusic", name); }
    // There is no unload flag at this level: stop-and-unload arrives as this call followed by
    // unloadQOVMusic.
    void stopQOVMusic(const char* name) override { record("stopQOVMusic", name); }
    void unloadQOVMusic(const char* name) override { record("unloadQOVMusic", name); }
    // Arguments are joined by a comma without a space, as in "playQOVMusic(T1_Layer1.ogg,true)".
    void playQOVMusic(const char* name, bool loop) override {
        record("playQOVMusic(" + std::string(name) + "," + text(loop) + ")");
    }
    void preloadQOVMusicAsync(const char* name) override { record("preloadQOVMusicAsync", name); }
    void QOVend() override { record("QOVend()"); }

    void postFacebook(const char* message) override { record("postFacebook", message); }
    void showLeaderboard() override { record("showLeaderboard()"); }
    void showAchievements() override { record("showAchievements()"); }
    void showDashboard() override { record("showDashboard()"); }
    void submitData() override { record("submitData()"); }
    void logoutUser() override { record("logoutUser()"); }
    bool isUserLoggedIn() override { return record("isUserLoggedIn()"), kHostLoggedIn; }
    void postScore(const char* score) override { record("postScore", score); }
    void updateAchievementPercentage(const char* id, float percent) override {
        record("updateAchievementPercentage(" + std::string(id) + "," + text(percent) + ")");
    }
    void unlockAchievement(const char* id) override { record("unlockAchievement", id); }

private:
    // Takes a finished text, parentheses included.
    void record(std::string call) { calls.push_back(std::move(call)); }
    // Builds "name(argument)" for calls with one text argument. The argument must not be null, as
    // it is appended as a C string.
    void record(const char* name, const char* argument) { calls.push_back(std::string(name) + "(" + argument + ")"); }
};

}  // namespace bt
