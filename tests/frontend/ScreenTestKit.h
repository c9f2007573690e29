#pragma once
// What the screen tests share: a leaderboard service that writes down what
// it is asked, small stand-in pictures and sheets in a directory of their
// own, a fresh settings store, touches, and finding the screen on stage.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bridge/HostBackend.h"
#include "engine/AudioPlayer.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/OnStage.h"
#include "engine/Resources.h"
#include "engine/StoredSettings.h"
#include "engine/Touch.h"
#include "engine/TouchDispatcher.h"
#include "support/HeadlessStage.h"
#include "support/QuietHost.h"
#include "support/TestSupport.h"

namespace st {

// The service side of the bridge, installed for as long as it lives.
class RecordingService final : public ts::QuietHost {
public:
    bool loggedIn = true;
    std::vector<std::string> calls;  // service calls only, as "name(args)"

    RecordingService() { qov::installHost(this); }
    ~RecordingService() override { qov::installHost(nullptr); }
    RecordingService(const RecordingService&) = delete;
    RecordingService& operator=(const RecordingService&) = delete;

    int count(const std::string& call) const {
        int n = 0;
        for (const std::string& c : calls) n += c == call;
        return n;
    }
    int countPrefix(const std::string& prefix) const {
        int n = 0;
        for (const std::string& c : calls) n += c.rfind(prefix, 0) == 0;
        return n;
    }

    void postFacebook(const char* text) override { calls.push_back(std::string("postFacebook(") + text + ")"); }
    void showLeaderboard() override { calls.push_back("showLeaderboard()"); }
    void showAchievements() override { calls.push_back("showAchievements()"); }
    void showDashboard() override { calls.push_back("showDashboard()"); }
    void submitData() override { calls.push_back("submitData()"); }
    void logoutUser() override { calls.push_back("logoutUser()"); }
    bool isUserLoggedIn() override { return loggedIn; }
    void postScore(const char* score) override { calls.push_back(std::string("postScore(") + score + ")"); }
    void updateAchievementPercentage(const char* id, float percent) override {
        char text[64];
        std::snprintf(text, sizeof text, "%s,%.6g", id, static_cast<double>(percent));
        calls.push_back(std::string("updateAchievementPercentage(") + text + ")");
        percents.push_back(percent);
    }
    void unlockAchievement(const char* id) override { calls.push_back(std::string("unlockAchievement(") + id + ")"); }

    std::vector<float> percents;
};

// A directory of stand-in assets. While alive it is searched first (or
// alone); the search paths come back afterwards.
class FixtureAssets {
public:
    enum class Search { First, Only };

    explicit FixtureAssets(Search search = Search::First) : m_dir(qt::makeTempDirectory("screens")) {
        m_vSaved = qe::Resources::inst().searchPaths();
        if (m_vSaved.empty()) {
            qe::Resources::inst().useDefaultSearchPaths("");
            m_vSaved = qe::Resources::inst().searchPaths();
        }
        std::vector<std::string> paths{m_dir};
        if (search == Search::First) paths.insert(paths.end(), m_vSaved.begin(), m_vSaved.end());
        qe::Resources::inst().setSearchPaths(paths);
    }
    ~FixtureAssets() { qe::Resources::inst().setSearchPaths(m_vSaved); }
    FixtureAssets(const FixtureAssets&) = delete;
    FixtureAssets& operator=(const FixtureAssets&) = delete;

    const std::string& dir() const { return m_dir; }

    // A picture of wPoints x hPoints points (the file is at 2x).
    void image(const std::string& name, int wPoints, int hPoints, SDL_Color colour = {200, 200, 200, 255}) const {
        ASSERT_TRUE(qt::writeSolidPng(m_dir + "/" + name, wPoints * 2, hPoints * 2, colour)) << name;
    }
    // Any file whose content nobody reads here (sounds, while there is no
    // sound device).
    void file(const std::string& name, const std::string& content = "") const {
        std::ofstream out(m_dir + "/" + name, std::ios::binary);
        out << content;
    }
    // A sheet NAME.png + NAME.plist with square frames of `side` points,
    // one under the other.
    void sheet(const std::string& name, const std::vector<std::string>& frames, int side) const {
        const int px = side * 2;
        image(name + ".png", side + 2, static_cast<int>(frames.size()) * (side + 2) + 2);
        std::string plist =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n<key>frames</key>\n<dict>\n";
        for (size_t i = 0; i < frames.size(); ++i) {
            const int y = 2 + static_cast<int>(i) * (px + 4);
            const std::string size = "{" + std::to_string(px) + "," + std::to_string(px) + "}";
            plist += "<key>" + frames[i] + "</key>\n<dict>\n<key>frame</key><string>{{2," + std::to_string(y) + "}," +
                     size +
                     "}</string>\n<key>offset</key><string>{0,0}</string>\n<key>rotated</key><false/>\n"
                     "<key>sourceColorRect</key><string>{{0,0}," +
                     size + "}</string>\n<key>sourceSize</key><string>" + size + "</string>\n</dict>\n";
        }
        plist +=
            "</dict>\n<key>metadata</key>\n<dict>\n<key>format</key><integer>2</integer>\n"
            "<key>textureFileName</key><string>" +
            name + ".png</string>\n</dict>\n</dict>\n</plist>\n";
        file(name + ".plist", plist);
    }

    // The pictures every menu screen is built from, at sizes the tests know.
    void menuPictures() const {
        image("FE_UPDATE.png", 480, 320, {240, 240, 240, 255});
        image("TITLE_GRAPHIC.png", 300, 60);
        image("Button_Off.png", 120, 40, {120, 120, 120, 255});
        image("Button_On.png", 120, 40, {250, 250, 250, 255});
        image("OPENFEINT_IDLE.png", 60, 30);
        image("OPENFEINT_PRESSED.png", 60, 30);
    }

private:
    std::string m_dir;
    std::vector<std::string> m_vSaved;
};

// Which effects were asked for since it was made (each name once, in the
// order first asked). The player names a sound it cannot find once in the
// log, so this needs the sounds absent from the search paths (a
// FixtureAssets searched alone) and reads the lines of `log`. Making it
// unloads every sound, the music too.
class SoundTrail {
public:
    explicit SoundTrail(const qt::LogCapture& log) : m_log(log), m_uFrom(log.lines().size()) {
        qe::AudioPlayer::inst()->unloadAll();
    }
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        const std::string prefix = "Sound not found: ";
        for (size_t i = m_uFrom; i < m_log.lines().size(); ++i) {
            const std::string& message = m_log.lines()[i].message;
            if (message.rfind(prefix, 0) == 0) found.push_back(message.substr(prefix.size()));
        }
        return found;
    }
    bool played(const std::string& name) const {
        for (const std::string& n : names())
            if (n == name) return true;
        return false;
    }

private:
    const qt::LogCapture& m_log;
    size_t m_uFrom;
};

// An empty settings store in a directory of its own.
inline void freshStore() {
    qe::StoredSettings::setDataDirectory(qt::makeTempDirectory("settings"));
    qe::StoredSettings::inst()->reload();
}

// What the next run of the program sees: only what reached the file.
inline void restartStore() { qe::StoredSettings::inst()->reload(); }

// One finger, in window points.
class Finger {
public:
    explicit Finger(int id = 1) { m_touch.id = id; }
    void down(qe::Point at) {
        m_touch.location = m_touch.previousLocation = m_touch.startLocation = at;
        send(qe::TouchPhase::Began);
    }
    void move(qe::Point to) {
        m_touch.previousLocation = m_touch.location;
        m_touch.location = to;
        send(qe::TouchPhase::Moved);
    }
    void up() { send(qe::TouchPhase::Ended); }
    void tap(qe::Point at) {
        down(at);
        up();
    }

private:
    void send(qe::TouchPhase phase) {
        qe::TouchSet set;
        set.add(&m_touch);
        qe::Director::inst()->touchDispatcher().dispatch(phase, set);
    }
    qe::Touch m_touch;
};

inline void tap(qe::Point at) { Finger().tap(at); }

using qe::onStage;

// Runs the given scene and lets it enter the stage.
inline void show(qt::HeadlessStage& stage, qe::Node* scene) {
    if (qe::Director::inst()->runningScene())
        qe::Director::inst()->replaceScene(scene);
    else
        qe::Director::inst()->runWithScene(scene);
    stage.frames(1);
}

}  // namespace st
