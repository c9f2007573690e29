#pragma once
// A game on the headless stage with a host that writes down what the game
// asks of it: music and sound calls in one list, achievement unlocks in
// another. The game's random generator is seeded with a fixed value, and
// tests drive the scene through its own touch handlers and contact list.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bridge/HostBackend.h"
#include "bridge/QOVAudioEngine.h"
#include "config/GameGlobal.h"
#include "enemies/Enemy.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/StoredSettings.h"
#include "engine/Touch.h"
#include "entities/Ball.h"
#include "entities/Blaster.h"
#include "entities/TextPopup.h"
#include "entities/WorldBounds.h"
#include "game/ContactListener.h"
#include "game/GameScene.h"
#include "results/Achievements.h"
#include "support/HeadlessStage.h"
#include "support/QuietHost.h"
#include "support/TestSupport.h"

namespace gt {

using namespace qov;

class GameHost final : public ts::QuietHost {
public:
    std::vector<std::string> music;    // music and sound calls, in order
    std::vector<std::string> unlocks;  // achievement identifiers
    bool loggedIn = true;

    int count(const std::string& call) const { return static_cast<int>(std::count(music.begin(), music.end(), call)); }
    bool has(const std::string& call) const { return count(call) > 0; }

    void stopQOVSound(const char* name) override { add("stopQOVSound", name); }
    void playQOVSound(const char* name) override { add("playQOVSound", name); }
    void preloadQOVSound(const char* name) override { add("preloadQOVSound", name); }
    void rewindQOVMusic(const char* name) override { add("rewindQOVMusic", name); }
    void resumeQOVMusic(const char* name) override { add("resumeQOVMusic", name); }
    void pauseQOVMusic(const char* name) override { add("pauseQOVMusic", name); }
    void stopQOVMusic(const char* name) override { add("stopQOVMusic", name); }
    void unloadQOVMusic(const char* name) override { add("unloadQOVMusic", name); }
    void playQOVMusic(const char* name, bool loop) override {
        music.push_back(std::string("playQOVMusic(") + name + (loop ? ",loop)" : ")"));
    }
    void preloadQOVMusicAsync(const char* name) override { add("preloadQOVMusicAsync", name); }
    void QOVend() override { music.push_back("QOVend()"); }
    bool isUserLoggedIn() override { return loggedIn; }
    void unlockAchievement(const char* id) override { unlocks.push_back(id); }

private:
    void add(const char* what, const char* name) { music.push_back(std::string(what) + "(" + name + ")"); }
};

// The identifier the service knows an achievement by.
inline std::string achievementId(const char* name) {
    const int row = Achievements::inst().FindAchievement(name);
    return row < 0 ? std::string() : Achievements::inst().m_aEntries[row].m_strId;
}

class GameFixture : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;
    static constexpr long kSeed = 20240611;

    void SetUp() override {
        qe::StoredSettings::setDataDirectory(qt::makeTempDirectory("game"));
        qe::StoredSettings::inst()->reload();
        qov::installHost(&host);
        GameScene::setSeedOverride(kSeed);
        GameScene::prepareAssets();
        for (achvEntry& entry : Achievements::inst().m_aEntries) entry.m_bUnlocked = false;
        saved = tuning();
        // Enemies hold their fire unless a test wants bullets: hits would
        // raise the shield and change what a frame does.
        GameGlobal::inst().EnemyShootChance.m_fValue = 0.0f;
    }

    void TearDown() override {
        stage.reset();
        restoreTuning();
        qov::installHost(nullptr);
        GameScene::clearSeedOverride();
    }

    // A new game on the stage; `start` delivers the first layer's preload.
    GameScene* newGame(bool start = true) {
        if (!stage) stage = std::make_unique<qt::HeadlessStage>();
        qe::Node* scene = GameScene::scene();
        qe::Director* director = qe::Director::inst();
        if (director->runningScene())
            director->replaceScene(scene);
        else
            director->runWithScene(scene);
        game = static_cast<GameScene*>(scene->children().front().get());
        frames(1);  // enters the stage
        if (start) QOVAudioEngine::preloadComplete("T1_Layer0.ogg");
        return game;
    }

    void frames(int n, float dt = kDt) { stage->frames(n, dt); }

    // One frame in which the given pairs are recorded, as if they had begun
    // touching during the step; they are taken out again afterwards.
    void frameWithContacts(const std::vector<contactData>& pairs, float dt = kDt) {
        std::vector<contactData>& list = game->playfield().contactListener()->m_vContacts;
        list.insert(list.end(), pairs.begin(), pairs.end());
        frames(1, dt);
        for (const contactData& pair : pairs) {
            auto it = std::find(list.begin(), list.end(), pair);
            if (it != list.end()) list.erase(it);
        }
    }

    // A touch that begins and ends at a window point.
    void tap(qe::Point at) {
        qe::Touch touch;
        touch.id = 1;
        touch.location = touch.previousLocation = touch.startLocation = at;
        qe::TouchSet set;
        set.add(&touch);
        game->touchesBegan(set);
        game->touchesEnded(set);
    }

    // A second tap 0.5 s of play time after the first: the launch.
    void launchBall() {
        GameScene::setLastTouchTime(game->view().playTime - 0.5f);
        tap({240.0f, 200.0f});
    }

    // The ball off the Blaster but held still, so that it meets nothing by
    // itself and every contact comes from the test. Kinematic: a free
    // dynamic ball at rest would be set moving again by its own tick.
    void freeBall() {
        launchBall();
        b2Body* ball = game->playfield().ball()->m_pBody;
        ball->SetType(b2_kinematicBody);
        ball->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    }

    // Untagged enemies that have come down below the top edge.
    std::vector<Enemy*> onField(std::size_t n) const {
        std::vector<Enemy*> out;
        for (Enemy* enemy : game->playfield().enemies()) {
            if (out.size() == n) break;
            if (!enemy->m_bTagged && enemy->m_pSprite->position().y < game->view().winSize.height - 24.0f)
                out.push_back(enemy);
        }
        EXPECT_EQ(out.size(), n) << "not enough enemies on the field";
        return out;
    }

    // Untagged enemies, in the set's order.
    std::vector<Enemy*> untagged(std::size_t n) const {
        std::vector<Enemy*> out;
        for (Enemy* enemy : game->playfield().enemies()) {
            if (out.size() == n) break;
            if (!enemy->m_bTagged) out.push_back(enemy);
        }
        return out;
    }

    contactData ballWith(PhysicsEntity* entity) const {
        return {game->playfield().ball()->m_pFixture, entity->m_pFixture};
    }
    contactData ballHome() const {
        return {game->playfield().blaster()->m_pFixture, game->playfield().ball()->m_pFixture};
    }
    contactData ballLost() const {
        return {game->playfield().worldBounds()->m_pFixture, game->playfield().ball()->m_pFixture};
    }

    // Texts of the scene's own popups.
    std::vector<std::string> popupTexts() const {
        std::vector<std::string> texts;
        for (TextPopup* popup : game->m_sPopups) texts.push_back(popup->m_pLabel->string());
        return texts;
    }
    bool hasPopup(const std::string& text) const {
        const std::vector<std::string> texts = popupTexts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    GameHost host;
    std::unique_ptr<qt::HeadlessStage> stage = std::make_unique<qt::HeadlessStage>();
    GameScene* game = nullptr;

private:
    struct Tuning {
        int maxEnemies, killsTillUpgrade, loopBeats, powerUps[5];
        float respawn, bugBlaster, bpm, shootChance;
    };
    static Tuning tuning() {
        GameGlobal& g = GameGlobal::inst();
        return {g.MaxEnemies.m_iValue,
                g.Kills_Till_Upgrade.m_iValue,
                g.BgAudioLoopBeats.m_iValue,
                {g.kPowerUp1.m_iValue, g.kPowerUp2.m_iValue, g.kPowerUp3.m_iValue, g.kPowerUp4.m_iValue,
                 g.kPowerUp5.m_iValue},
                g.RespawnInterval.m_fValue,
                g.BugBlaster_Fire_Time.m_fValue,
                g.BgAudioBPM.m_fValue,
                g.EnemyShootChance.m_fValue};
    }
    void restoreTuning() {
        GameGlobal& g = GameGlobal::inst();
        g.MaxEnemies.m_iValue = saved.maxEnemies;
        g.Kills_Till_Upgrade.m_iValue = saved.killsTillUpgrade;
        g.BgAudioLoopBeats.m_iValue = saved.loopBeats;
        g.kPowerUp1.m_iValue = saved.powerUps[0];
        g.kPowerUp2.m_iValue = saved.powerUps[1];
        g.kPowerUp3.m_iValue = saved.powerUps[2];
        g.kPowerUp4.m_iValue = saved.powerUps[3];
        g.kPowerUp5.m_iValue = saved.powerUps[4];
        g.RespawnInterval.m_fValue = saved.respawn;
        g.BugBlaster_Fire_Time.m_fValue = saved.bugBlaster;
        g.BgAudioBPM.m_fValue = saved.bpm;
        g.EnemyShootChance.m_fValue = saved.shootChance;
    }
    Tuning saved{};
};

}  // namespace gt
