// Pause and resume, leaving for the main menu, power-up pick-up, the Bug
// Blaster mode, clearing the weapons when the ball is lost, and the tether.

#include <box2d/box2d.h>

#include <cstdio>

#include "bridge/QOVAudioEngine.h"
#include "config/GameGlobal.h"
#include "engine/BitmapLabel.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "entities/Ball.h"
#include "entities/BallManager.h"
#include "entities/Blaster.h"
#include "entities/LaserManager.h"
#include "entities/PowerUp.h"
#include "frontend/ScreenFlow.h"
#include "game/GameScene.h"
#include "results/Achievements.h"
#include "text/GameText.h"

namespace {

constexpr qe::Color3B kPickUpColour{175, 0, 255};

// What each power-up type gives: achievement, text and voice.
struct PickUp {
    const char* achievement;
    int text;
    const char* voice;
};
constexpr PickUp kPickUps[GameScene::kPowerUpCount] = {
    {"Zapper", 67, "Zapper_voc.ogg"},
    {"Mox Zapper", 68, "Mox-Zapper_voc.ogg"},
    {"Phaser", 69, "Phaser_voc.ogg"},
    {"Master Blaster", 70, "Master-Blaster_voc.ogg"},
    {"Ghost Blaster", 80, "Ghost_Blaster_voc.ogg"},
};

}  // namespace

// --- Pause

void GameScene::setInPause(bool paused) {
    m_bInPause = paused;
    qe::log("Pausing Game");
    QOVAudioEngine* music = QOVAudioEngine::sharedEngine();
    if (paused) {
        if (m_pPauseOverlay) m_pPauseOverlay->setVisible(true);
        m_pPausedLabel->setVisible(true);
        m_pPauseMenu->setVisible(true);
        // The blinking launch hint stands where the main-menu button does and
        // would show through the overlay; the next frame of play shows it again.
        if (m_pLaunchHint) m_pLaunchHint->setVisible(false);
        qe::Director::inst()->pause();
        if (!m_strMusic.empty()) music->pauseQOVMusic(m_strMusic.c_str());
        s_bPaused = true;
    } else {
        qe::Director::inst()->resume();
        if (!m_strMusic.empty()) music->resumeQOVMusic(m_strMusic.c_str());
        if (m_pPauseOverlay) m_pPauseOverlay->setVisible(false);
        m_pPausedLabel->setVisible(false);
        m_pPauseMenu->setVisible(false);
        s_bPaused = false;
    }
}

void GameScene::pauseGame(qe::Node*) { setInPause(true); }

void GameScene::resumeGame(qe::Node*) {
    setInPause(false);
    m_pPauseMenu->setVisible(false);
    m_bInPause = false;
}

void GameScene::mainMenu(qe::Node*) {
    setInPause(false);
    qe::Director::inst()->resume();
    if (m_pPauseOverlay) m_pPauseOverlay->setVisible(false);
    m_pPausedLabel->setVisible(false);
    m_pPauseMenu->setVisible(false);
    m_bInPause = false;
    QOVAudioEngine* music = QOVAudioEngine::sharedEngine();
    if (!m_strMusic.empty()) music->stopQOVMusic(m_strMusic.c_str(), true);
    stopSoundThread();
    // The game is over for good: no further frame may start music again
    // before the scene changes.
    m_bLeaving = true;
    qov::showScreen("menu");
}

// --- Power-ups

void GameScene::onPowerUpPickedUp(PowerUp* powerUp) {
    // A running Bug Blaster countdown ends; its label goes on the next frame.
    m_fBugBlasterTime = 0.0f;

    const int type = static_cast<int>(powerUp->m_eType);
    if (type < 0 || type >= kPowerUpCount) return;
    switch (type) {
        case 0:
            m_pLaserManagers[0]->Fire();
            break;
        case 1:
            m_pLaserManagers[0]->Fire();
            m_pLaserManagers[0]->Upgrade();
            break;
        case 2:
            m_pLaserManagers[1]->Fire();
            break;
        case 3:
            m_pLaserManagers[2]->Fire();
            break;
        case 4:
            m_pBallManager->Fire();
            break;
    }
    const PickUp& pickUp = kPickUps[type];
    Achievements::inst().Unlock(pickUp.achievement, m_pNotification);
    m_bGotPowerUp[type] = true;
    if (m_pPowerUpIcons[type]) m_pPowerUpIcons[type]->setVisible(true);
    addPopup({m_winSize.width * 0.5f, m_winSize.height * 0.5f}, GameText::sharedManager()->GetText(pickUp.text), 1.0f,
             kPickUpColour, 1.0f, 3.0f, 0.0f, 9, false);
    playEffect(pickUp.voice);
}

void GameScene::startBugBlaster() {
    const float fireTime = GameGlobal::inst().BugBlaster_Fire_Time.m_fValue;
    addPopup({m_winSize.width * 0.5f, m_winSize.height * 0.5f}, GameText::sharedManager()->GetText(85), 1.0f,
             kPickUpColour, 1.0f, 3.0f, 0.0f, 9, false);
    Achievements::inst().Unlock("Bug Blaster", m_pNotification);
    for (LaserManager* lasers : m_pLaserManagers)
        if (lasers) lasers->Fire(fireTime);
    m_fBugBlasterTime = fireTime;
    m_pBlaster->invulnerable(fireTime, true);
    playEffect("Bug-Blaster_voc.ogg");
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(m_fBugBlasterTime));
    m_pBugBlasterLabel->setString(text);
    m_pBugBlasterLabel->setVisible(true);
}

void GameScene::ClearWeaponsAndPowerUps() {
    for (LaserManager* lasers : m_pLaserManagers)
        if (lasers) lasers->StopFireing();
    if (m_pBallManager) m_pBallManager->StopFireing();
    m_iNextPowerUp = 0;
    for (PowerUp* powerUp : m_vPowerUps) powerUp->SetActive(false, b2Vec2(0.0f, 0.0f));
    for (qe::Sprite* icon : m_pPowerUpIcons)
        if (icon) icon->setVisible(false);
}

// --- Drawing

void GameScene::draw(qe::Canvas& renderer, const qe::AffineTransform& world) {
    qe::Layer::draw(renderer, world);
    // While paused the last calculated tether is drawn again.
    if (!m_bInPause && m_pBlaster && m_pBall && m_pBlaster->m_pSprite && m_pBall->m_pSprite)
        m_tether.CalculateSurround(m_pBlaster->m_pSprite->position(), m_pBall->m_pSprite->position(),
                                   m_pBlaster->m_eState);
    m_tether.DrawBehind(renderer, world);
    m_tether.DrawInFront(renderer, world);
}
