// Pause and resume, leaving for the main menu, power-up pick-up, the Bug
// Blaster mode, clearing the weapons when the ball is lost, and the tether.

#include <box2d/box2d.h>

#include <array>

#include "config/GameGlobal.h"
#include "engine/Assert.h"
#include "engine/AudioPlayer.h"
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
#include "replay/ReplayRecorder.h"
#include "text/GameText.h"

namespace qov {

namespace {

constexpr qe::Color3B kPickUpColour{175, 0, 255};

// Every laser a pick-up gives has its pool in the play field.
constexpr bool everyLaserHasItsPool() {
    for (const PowerUpKind& kind : kPowerUpKinds)
        if (kind.weapon.kind == PowerUpWeapon::Kind::Laser &&
            (kind.weapon.pattern < 0 || kind.weapon.pattern >= Playfield::kLaserManagerCount))
            return false;
    return true;
}
static_assert(everyLaserHasItsPool(), "a power-up's laser pattern without a pool");

// The voices, named once for the run.
qe::SoundId pickUpVoice(int type) {
    static const auto s_ids = [] {
        std::array<qe::SoundId, kPowerUpKindCount> ids;
        for (int i = 0; i < kPowerUpKindCount; ++i) ids[i] = qe::AudioPlayer::inst()->effectId(kPowerUpKinds[i].voice);
        return ids;
    }();
    return s_ids[type];
}

}  // namespace

// --- Pause

void GameScene::setInPause(bool paused) {
    m_pause.setPaused(paused);
    qe::log("Pausing Game");
    if (paused) {
        m_pause.show(true);
        // The blinking launch hint stands where the main-menu button does and
        // would show through the overlay; the next frame of play shows it again.
        m_hints.hideLaunchHint();
        qe::Director::inst()->pause();
        m_music.setPaused(true);
    } else {
        qe::Director::inst()->resume();
        m_music.setPaused(false);
        m_pause.show(false);
    }
    refreshView();
}

void GameScene::pauseGame(qe::Node*) { setInPause(true); }

void GameScene::resumeGame(qe::Node*) {
    setInPause(false);
    m_pause.hideMenu();
    m_pause.setPaused(false);
    refreshView();
}

void GameScene::mainMenu(qe::Node*) {
    replay::ReplayRecorder::inst().gameAbandoned();  // a game left unfinished keeps no replay
    setInPause(false);
    qe::Director::inst()->resume();
    m_pause.show(false);
    m_pause.setPaused(false);
    m_music.stopMusic();
    stopSoundThread();
    // The game is over for good: no further frame may start music again
    // before the scene changes.
    m_bLeaving = true;
    refreshView();
    qov::showScreen("menu");
}

// --- Power-ups

void GameScene::onPowerUpPickedUp(PowerUp* powerUp) {
    // A running Bug Blaster countdown ends; its label goes on the next frame.
    m_powerUps.endBugBlaster();

    const int type = static_cast<int>(powerUp->m_eType);
    const PowerUpKind* kind = powerUpKind(type);
    QE_ASSERT(kind, "power-up type out of range");
    if (!kind) return;
    giveWeapon(kind->weapon);
    m_achievements.unlock(kind->achievement);
    m_powerUps.pickedUp(type);
    addPopup({m_winSize.width * 0.5f, m_winSize.height * 0.5f}, GameText::sharedManager()->GetText(kind->name), 1.0f,
             kPickUpColour, 1.0f, 3.0f, 0.0f, 9, false);
    playEffect(pickUpVoice(type));
}

void GameScene::giveWeapon(const PowerUpWeapon& weapon) {
    if (weapon.kind == PowerUpWeapon::Kind::Ball) {
        m_playfield.ballManager()->Fire();
        return;
    }
    LaserManager* lasers = m_playfield.laserManager(weapon.pattern);
    if (!lasers) return;
    lasers->Fire();
    if (weapon.upgraded) lasers->Upgrade();
}

void GameScene::startBugBlaster() {
    const float fireTime = GameGlobal::inst().BugBlaster_Fire_Time.m_fValue;
    addPopup({m_winSize.width * 0.5f, m_winSize.height * 0.5f}, GameText::sharedManager()->GetText(TextId::BugBlaster),
             1.0f, kPickUpColour, 1.0f, 3.0f, 0.0f, 9, false);
    m_achievements.unlock(AchievementId::BugBlaster);
    for (LaserManager* lasers : m_playfield.laserManagers())
        if (lasers) lasers->Fire(fireTime);
    m_powerUps.startBugBlaster(fireTime);
    m_playfield.blaster()->invulnerable(fireTime, true);
    static const qe::SoundId s_voice = qe::AudioPlayer::inst()->effectId("Bug-Blaster_voc.ogg");
    playEffect(s_voice);
    m_labels.showBugBlaster(static_cast<int>(m_powerUps.bugBlasterTime()));
}

void GameScene::ClearWeaponsAndPowerUps() {
    for (LaserManager* lasers : m_playfield.laserManagers())
        if (lasers) lasers->StopFireing();
    if (m_playfield.ballManager()) m_playfield.ballManager()->StopFireing();
    m_powerUps.clear();
}

// --- Drawing

void GameScene::draw(qe::Canvas& renderer, const qe::AffineTransform& world) {
    qe::Layer::draw(renderer, world);
    // While paused the last calculated tether is drawn again.
    if (!m_pause.paused() && m_playfield.blaster() && m_playfield.ball() && m_playfield.blaster()->m_pSprite &&
        m_playfield.ball()->m_pSprite)
        m_tether.CalculateSurround(m_playfield.blaster()->m_pSprite->position(),
                                   m_playfield.ball()->m_pSprite->position(), m_playfield.blaster()->m_eState);
    m_tether.DrawBehind(renderer, world);
    m_tether.DrawInFront(renderer, world);
}

}  // namespace qov
