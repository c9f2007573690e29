// The frame update: clocks, achievements, hints, the physics step, the
// contact walk and what follows from it, respawning, and the end of the game.
// It is the only place where the physics world steps.

#include <box2d/box2d.h>

#include <algorithm>
#include <cstdio>

#include "bridge/QOVAudioEngine.h"
#include "config/GameGlobal.h"
#include "enemies/Enemy.h"
#include "engine/Animation.h"
#include "engine/AudioPlayer.h"
#include "engine/BitmapLabel.h"
#include "engine/Director.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "entities/BackgroundScroller.h"
#include "entities/Ball.h"
#include "entities/Blaster.h"
#include "entities/Hud.h"
#include "entities/LaserManager.h"
#include "entities/PowerUp.h"
#include "entities/Projectile.h"
#include "entities/TextPopup.h"
#include "frontend/ScreenFlow.h"
#include "game/GameScene.h"
#include "results/AchievementNotification.h"
#include "results/Achievements.h"

namespace {

// The ball effect's colours for each Blaster state (start, end; RGBA 0..1).
struct EffectColours {
    qe::ParticleColor start;
    qe::ParticleColor end;
};
constexpr EffectColours kBallEffectColours[3] = {
    {{0.0f, 0.14f, 0.34f, 1.0f}, {0.14f, 0.18f, 0.30f, 1.0f}},
    {{0.34f, 0.34f, 0.0f, 1.0f}, {0.14f, 0.14f, 0.0f, 1.0f}},
    {{0.54f, 0.04f, 0.0f, 1.0f}, {0.50f, 0.10f, 0.14f, 1.0f}},
};

// Background tint of each group of four enemy levels.
qe::Color3B levelColour(int level) {
    if (level < 4) return {0, 0, 255};
    if (level < 8) return {0, 255, 0};
    if (level < 12) return {255, 255, 0};
    return {255, 0, 0};
}

}  // namespace

void GameScene::tick(float dt) {
    if (m_bLeaving) return;
    // 1. Nothing moves and no clock runs while paused.
    if (doesAlertViewExist()) setInPause(true);
    if (getInPause()) return;

    // 2.
    m_fPlayTime += dt;
    if (m_pNotification) m_pNotification->tick(dt);

    // 3. Beat and quarter-beat clocks.
    m_fBeatTimer += dt;
    if (m_fBeatTimer > m_fBeatLength) {
        // The beat that just passed had the length in force before the
        // handler (a new track changes it); subtracting that one keeps the
        // clock on the new track's first beat.
        const float beat = m_fBeatLength;
        backgroundMusicManager();
        m_fBeatTimer -= beat;
    }
    m_fQuarterBeatTimer += dt;
    if (m_fQuarterBeatTimer > 0.25f * m_fBeatLength) {
        if (m_bTagSoundPending) {
            char name[32];
            std::snprintf(name, sizeof name, "T%d_Tag.ogg", trackNumber());
            QOVAudioEngine::sharedEngine()->playQOVSound(name);
            m_bTagSoundPending = false;
        }
        m_fQuarterBeatTimer -= 0.25f * m_fBeatLength;
    }

    // 4. Achievements; each rung of a ladder is tried only when the one
    // below it holds.
    Achievements& achievements = Achievements::inst();
    if (m_ullScore >= 1000000ull) {
        achievements.Unlock("Score Million", m_pNotification);
        if (m_ullScore >= 1000000000ull) {
            achievements.Unlock("Score Billion", m_pNotification);
            if (m_ullScore >= 1000000000000ull) achievements.Unlock("Score Trillion", m_pNotification);
        }
    }
    static const struct {
        std::uint32_t threshold;
        const char* name;
    } kChainLadder[] = {{100, "Tag 100"}, {200, "Tag 200"}, {300, "Tag 300"}, {400, "Tag 400"}, {500, "Tag 500"}},
      kTagLadder[] = {{1000, "Smash 1000"},   {2000, "Smash 2000"},   {5000, "Smash 5000"},
                      {10000, "Smash 10000"}, {15000, "Smash 15000"}, {20000, "Smash 20000"}};
    for (const auto& rung : kChainLadder) {
        if (m_uBestChain < rung.threshold) break;
        achievements.Unlock(rung.name, m_pNotification);
    }
    for (const auto& rung : kTagLadder) {
        if (m_uTagTotal < rung.threshold) break;
        achievements.Unlock(rung.name, m_pNotification);
    }
    if (m_fPlayTime >= 900.0f) achievements.Unlock("15 minutes", m_pNotification);
    if (m_fPlayTime >= 1800.0f) achievements.Unlock("30 minutes", m_pNotification);
    if (std::all_of(std::begin(m_bGotPowerUp), std::end(m_bGotPowerUp), [](bool got) { return got; }))
        achievements.Unlock("All Weapons", m_pNotification);

    // 5.
    for (LaserManager* lasers : m_pLaserManagers)
        if (lasers) lasers->Update(dt);

    // 6 - 11. Hints, HUD, background and popups.
    if (m_bIntro) tickIntroHints(dt);
    tickCornerHints();
    if (m_pHud) m_pHud->tick(dt);
    tintBackground();
    if (m_pBackground) m_pBackground->tick(dt);
    tickPopups(dt);

    // 12.
    stepWorld(dt);

    // 13. Once the end has begun only the fade runs.
    if (m_bGameOver) {
        runGameOverSequence(dt);
        return;
    }

    // 14, 15.
    FrameEvents& events = m_frameEvents;
    events.clear();
    walkContacts(events);
    tagHitEnemies(events);
    if (events.anyHit)
        m_fSinceHit = 0.0f;
    else
        m_fSinceHit += dt;

    // 16. Losing the ball with a power-up in reach starts the Bug Blaster.
    if (events.ballLost) {
        ClearWeaponsAndPowerUps();
        if (events.nearPowerUp) startBugBlaster();
    }

    // 17, 18.
    if (!events.hitEnemies.empty()) refreshCounters();
    for (Projectile* bullet : events.spentProjectiles) bullet->sleep();

    // 19. The fade starts next frame; this one still finishes its work.
    if (m_pBlaster->m_fHitPoints <= 0.0f) beginGameOver();

    // 20.
    returnSpentWeapons(events);
    for (PowerUp* powerUp : events.spentPowerUps) powerUp->SetActive(false, b2Vec2(0.0f, 0.0f));

    // 21.
    m_fRespawnTimer += dt;
    if (m_fRespawnTimer > GameGlobal::inst().RespawnInterval.m_fValue) {
        respawnEnemies();
        m_fRespawnTimer = 0.0f;
    }

    // 22, 23.
    if (m_pBallEffect && m_pBall->m_pSprite) m_pBallEffect->setPosition(m_pBall->m_pSprite->position());
    if (m_pBlaster->stateChanged()) updateBallEffectColours();

    // 24.
    tickBugBlasterCountdown(dt);
}

void GameScene::tickIntroHints(float dt) {
    const float elevation = GameGlobal::inst().BlasterElevation.m_fValue;
    m_iIntroFrames += 1;
    // 16 frames on, 16 off.
    m_pLaunchHint->setVisible((m_iIntroFrames & 16) == 0);

    if (m_pDragHintLeft->opacity() == 128) {
        const float x = m_pBlaster->m_pSprite ? m_pBlaster->m_pSprite->position().x : m_winSize.width * 0.5f;
        m_pDragHintLeft->setOpacity(255);
        m_pDragHintRight->setOpacity(255);
        m_pDragHintLeft->setPosition(x - 64.0f, elevation);
        m_pDragHintRight->setPosition(x + 64.0f, elevation);
        return;
    }
    int opacity = static_cast<int>(static_cast<float>(m_pDragHintLeft->opacity()) - 64.0f * dt);
    if (opacity < 128) opacity = 128;
    m_pDragHintLeft->setOpacity(static_cast<std::uint8_t>(opacity));
    m_pDragHintRight->setOpacity(static_cast<std::uint8_t>(opacity));
    m_pDragHintLeft->setPosition(m_pDragHintLeft->position().x - 64.0f * dt, elevation);
    m_pDragHintRight->setPosition(m_pDragHintRight->position().x + 64.0f * dt, elevation);
}

void GameScene::tickCornerHints() {
    if (s_bBlinkHints) {
        m_iHintFrames += 1;
        // 4 frames on, 4 off.
        const bool on = (m_iHintFrames & 4) != 0;
        m_pHintLabel1->setVisible(on);
        m_pHintLabel2->setVisible(on);
    } else {
        m_iHintFrames = 0;
        m_pHintLabel1->setVisible(false);
        m_pHintLabel2->setVisible(false);
    }
}

void GameScene::tintBackground() {
    if (!s_bTintBackground || !m_pBackground) return;
    if (m_iEnemyLevel < 0 || m_iEnemyLevel > 15) return;
    m_pBackground->SetColour(levelColour(m_iEnemyLevel));
}

void GameScene::tickPopups(float dt) {
    // Collect first, destroy after: the set is not changed while walked.
    m_vDonePopups.clear();
    for (TextPopup* popup : m_sPopups)
        if (!popup->tick(dt)) m_vDonePopups.push_back(popup);
    for (TextPopup* popup : m_vDonePopups) {
        m_sPopups.erase(popup);
        delete popup;
    }
    m_vDonePopups.clear();
}

void GameScene::stepWorld(float dt) {
    m_pWorld->Step(dt, 10, 10);
    for (b2Body* body = m_pWorld->GetBodyList(); body; body = body->GetNext()) {
        if (PhysicsEntity* entity = PhysicsEntity::fromBody(body)) entity->tick(dt);
    }
}

void GameScene::beginGameOver() {
    m_bGameOver = true;
    m_fFadeAlpha = 0.0f;
    if (m_pGameOverSprite && m_pGameOverAnim) {
        m_pGameOverAction = qe::Animate::create(m_pGameOverAnim);
        m_pGameOverSprite->runAction(m_pGameOverAction);
        m_pGameOverSprite->setVisible(true);
    }
    playEffect("QOV_blaster_BLAST_v3.ogg");
}

void GameScene::runGameOverSequence(float dt) {
    m_fFadeAlpha += 192.0f * dt;
    if (m_pBlackScreen) {
        m_pBlackScreen->setVisible(true);
        m_pBlackScreen->setOpacity(static_cast<std::uint8_t>(std::clamp(m_fFadeAlpha, 0.0f, 255.0f)));
    }
    if (m_fFadeAlpha < 255.0f) return;

    shutDownMusic();
    stopSoundThread();
    m_bLeaving = true;
    qov::showScreen("gameover", qov::ScreenArgs::gameResults(m_ullScore, m_uTagTotal, m_uBestChain));
}

void GameScene::updateBallEffectColours() {
    const int state = static_cast<int>(m_pBlaster->m_eState);
    if (!m_pBallEffect || state < 0 || state > 2) return;
    // A new emitter in the new colours takes over; the old one stops and
    // lets its live particles run out, so the trail does not jump.
    qe::ParticleConfig config = m_pBallEffect->config();
    config.startColor = kBallEffectColours[state].start;
    config.finishColor = kBallEffectColours[state].end;
    qe::ParticleSystem* effect = qe::ParticleSystem::createWithConfig(config);
    if (!effect) return;
    effect->setPosition(m_pBallEffect->position());
    m_pBallEffect->stopSystem();
    m_pBallEffect->setAutoRemoveOnFinish(true);
    addChild(effect, 10);
    m_pBallEffect = effect;
}

void GameScene::tickBugBlasterCountdown(float dt) {
    if (m_fBugBlasterTime == 0.0f) {
        m_pBugBlasterLabel->setVisible(false);
        return;
    }
    m_fBugBlasterTime =
        std::clamp(m_fBugBlasterTime - dt, 0.0f, GameGlobal::inst().BugBlaster_Fire_Time.m_fValue);
    char text[16];
    std::snprintf(text, sizeof text, "%d",
                  static_cast<int>(static_cast<float>(static_cast<int>(m_fBugBlasterTime)) + 0.5f));
    m_pBugBlasterLabel->setString(text);
}

unsigned int GameScene::playEffect(const char* name) {
    const unsigned int id = qe::AudioPlayer::inst()->playEffect(name);
    m_iLastEffect = static_cast<int>(id);
    return id;
}
