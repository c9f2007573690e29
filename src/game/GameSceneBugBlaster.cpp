// The Bug Blaster mode: every gun fires for a while and the Blaster cannot
// be hit.

#include "config/GameGlobal.h"
#include "engine/AudioPlayer.h"
#include "entities/Blaster.h"
#include "entities/LaserManager.h"
#include "game/GameScene.h"
#include "text/GameText.h"

namespace qov {

// One configured duration, read once here, goes to the guns, the power-up board and the Blaster's
// invulnerability, so all three start from the same length.
void GameScene::startBugBlaster() {
    const float fireTime = GameGlobal::inst().BugBlaster_Fire_Time.m_fValue;
    addPopup({m_winSize.width * 0.5f, m_winSize.height * 0.5f}, GameText::sharedManager()->GetText(TextId::BugBlaster),
             1.0f, kPickUpColour, 1.0f, 3.0f, 0.0f, 9, false);
    m_achievements.unlock(AchievementId::BugBlaster);
    for (LaserManager* lasers : m_playfield.laserManagers())
        if (lasers) lasers->Fire(fireTime);
    m_powerUps.startBugBlaster(fireTime);
    m_playfield.blaster()->invulnerable(fireTime, true);
    // The name is looked up on the first call only; later games reuse the id.
    static const qe::SoundId s_voice = qe::AudioPlayer::inst()->effectId("Bug-Blaster_voc.ogg");
    playEffect(s_voice);
    // Reads the time back from m_powerUps, so its startBugBlaster must run first; the cast drops
    // the fraction, 7.9 giving 7.
    m_labels.showBugBlaster(static_cast<int>(m_powerUps.bugBlasterTime()));
}

}  // namespace qov
