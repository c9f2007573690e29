// Power-up pick-up, and clearing the weapons and power-ups when the ball
// is lost.

#include <array>

#include "engine/Assert.h"
#include "engine/AudioPlayer.h"
#include "entities/BallManager.h"
#include "entities/LaserManager.h"
#include "entities/PowerUp.h"
#include "game/GameScene.h"
#include "text/GameText.h"

namespace qov {

namespace {

// What each power-up type gives: achievement, text and voice.
struct PickUp {
    AchievementId achievement;
    int text;
    const char* voice;
};
constexpr PickUp kPickUps[GameScene::kPowerUpCount] = {
    {AchievementId::Zapper, 67, "Zapper_voc.ogg"},
    {AchievementId::MoxZapper, 68, "Mox-Zapper_voc.ogg"},
    {AchievementId::Phaser, 69, "Phaser_voc.ogg"},
    {AchievementId::MasterBlaster, 70, "Master-Blaster_voc.ogg"},
    {AchievementId::GhostBlaster, 80, "Ghost_Blaster_voc.ogg"},
};

// The voices, named once for the run.
qe::SoundId pickUpVoice(int type) {
    static const auto s_ids = [] {
        std::array<qe::SoundId, GameScene::kPowerUpCount> ids;
        for (int i = 0; i < GameScene::kPowerUpCount; ++i)
            ids[i] = qe::AudioPlayer::inst()->effectId(kPickUps[i].voice);
        return ids;
    }();
    return s_ids[type];
}

}  // namespace

void GameScene::onPowerUpPickedUp(PowerUp* powerUp) {
    // A running Bug Blaster countdown ends; its label goes on the next frame.
    m_powerUps.endBugBlaster();

    const int type = static_cast<int>(powerUp->m_eType);
    QE_ASSERT(type >= 0 && type < kPowerUpCount, "power-up type out of range");
    if (type < 0 || type >= kPowerUpCount) return;
    switch (type) {
        case 0: m_playfield.laserManager(0)->Fire(); break;
        case 1:
            m_playfield.laserManager(0)->Fire();
            m_playfield.laserManager(0)->Upgrade();
            break;
        case 2: m_playfield.laserManager(1)->Fire(); break;
        case 3: m_playfield.laserManager(2)->Fire(); break;
        case 4: m_playfield.ballManager()->Fire(); break;
    }
    const PickUp& pickUp = kPickUps[type];
    m_achievements.unlock(pickUp.achievement);
    m_powerUps.pickedUp(type);
    addPopup({m_winSize.width * 0.5f, m_winSize.height * 0.5f}, GameText::sharedManager()->GetText(pickUp.text), 1.0f,
             kPickUpColour, 1.0f, 3.0f, 0.0f, 9, false);
    playEffect(pickUpVoice(type));
}

void GameScene::ClearWeaponsAndPowerUps() {
    for (LaserManager* lasers : m_playfield.laserManagers())
        if (lasers) lasers->StopFireing();
    if (m_playfield.ballManager()) m_playfield.ballManager()->StopFireing();
    m_powerUps.clear();
}

}  // namespace qov
