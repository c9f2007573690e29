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

void GameScene::ClearWeaponsAndPowerUps() {
    for (LaserManager* lasers : m_playfield.laserManagers())
        if (lasers) lasers->StopFireing();
    if (m_playfield.ballManager()) m_playfield.ballManager()->StopFireing();
    m_powerUps.clear();
}

}  // namespace qov
