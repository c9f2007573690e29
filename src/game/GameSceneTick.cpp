// The frame update: clocks, achievements, hints, the physics step, the
// contact walk and what follows from it, respawning, and the end of the game.
// It is the only place where the physics world steps.

#include <box2d/box2d.h>

#include <algorithm>

#include "config/GameGlobal.h"
#include "enemies/Enemy.h"
#include "engine/Animation.h"
#include "engine/Assert.h"
#include "engine/AudioPlayer.h"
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
#include "replay/ReplayRecorder.h"
#include "results/AchievementNotification.h"

namespace qov {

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

}  // namespace

void GameScene::tick(float dt) {
    advance(dt);
    refreshView();
}

void GameScene::refreshView() {
    GameView& v = m_view;
    v.blaster = m_playfield.blaster();
    v.ball = m_playfield.ball();
    v.world = m_playfield.world();
    v.enemies = &m_playfield.enemies();
    v.tagged = &m_playfield.tagged();
    v.powerUps = &m_powerUps.powerUps();
    for (int type = 0; type < kPowerUpCount; ++type)
        v.powerUpIconShown[type] = m_powerUps.icon(type) && m_powerUps.icon(type)->isVisible();
    v.pauseButtonMenu = m_pause.button();
    v.pauseMenu = m_pause.menu();
    v.winSize = m_winSize;
    v.playTime = m_fPlayTime;
    v.lastTouchTime = s_fLastTouchTime;
    v.score = m_score.score();
    v.chain = m_score.chain();
    v.tagTotal = m_score.tagTotal();
    v.bestChain = m_score.bestChain();
    v.bugBlasterTime = m_powerUps.bugBlasterTime();
    v.sinceHit = m_fSinceHit;
    v.respawnTimer = m_fRespawnTimer;
    v.intro = m_hints.intro();
    v.started = m_music.started();
    v.inPause = m_pause.paused();
    v.gameOver = m_bGameOver;
    v.leaving = m_bLeaving;
}

void GameScene::advance(float dt) {
    if (m_bLeaving) return;
    // Nothing moves and no clock runs while paused.
    if (doesAlertViewExist()) setInPause(true);
    if (getInPause()) return;

    // Play time and the achievement banner.
    m_fPlayTime += dt;
    if (m_pNotification) m_pNotification->tick(dt);

    // The beat runs the music's beat handler; the quarter beat plays the
    // weapon tag sound waiting for it.
    m_music.tickBeat(dt, [this] { backgroundMusicManager(); });
    m_music.tickQuarterBeat(dt);

    // Achievements; each rung of a ladder is tried only when the one below
    // it holds.
    m_achievements.tick(
        {m_score.score(), m_score.bestChain(), m_score.tagTotal(), m_fPlayTime, m_powerUps.allCollected()});

    for (LaserManager* lasers : m_playfield.laserManagers())
        if (lasers) lasers->Update(dt);

    // Hints, HUD, background and popups.
    m_hints.tickIntroHints(dt, blasterX());
    m_hints.tickCornerHints(m_music.blinkHints());
    if (m_pHud) m_pHud->tick(dt);
    tintBackground();
    if (m_pBackground) m_pBackground->tick(dt);
    tickPopups(dt);

    stepWorld(dt);

    // Once the end has begun only the fade runs.
    if (m_bGameOver) {
        runGameOverSequence(dt);
        return;
    }

    // The contact walk, then the struck enemies are tagged and scored.
    FrameEvents& events = m_frameEvents;
    events.clear();
    walkContacts(events);
    tagHitEnemies(events);
    if (events.anyHit)
        m_fSinceHit = 0.0f;
    else
        m_fSinceHit += dt;

    // Losing the ball with a power-up in reach starts the Bug Blaster.
    if (events.ballLost) {
        ClearWeaponsAndPowerUps();
        if (events.nearPowerUp) startBugBlaster();
    }

    if (!events.hitEnemies.empty()) refreshCounters();
    for (Projectile* bullet : events.spentProjectiles) bullet->sleep();

    // The fade starts next frame; this one still finishes its work.
    if (m_playfield.blaster()->m_fHitPoints <= 0.0f) beginGameOver();

    // Spent weapons go back to their pools, spent power-ups switch off.
    returnSpentWeapons(events);
    for (PowerUp* powerUp : events.spentPowerUps) powerUp->SetActive(false, b2Vec2(0.0f, 0.0f));

    m_fRespawnTimer += dt;
    if (m_fRespawnTimer > GameGlobal::inst().RespawnInterval.m_fValue) {
        respawnEnemies();
        m_fRespawnTimer = 0.0f;
    }

    // The ball effect follows the ball, in the colours of the Blaster's state.
    if (m_pBallEffect && m_playfield.ball()->m_pSprite)
        m_pBallEffect->setPosition(m_playfield.ball()->m_pSprite->position());
    if (m_playfield.blaster()->stateChanged()) updateBallEffectColours();

    tickBugBlasterCountdown(dt);
    // Nothing of this frame's lists is kept past the frame.
    events.clear();
}

void GameScene::tintBackground() {
    if (!m_music.tintBackground() || !m_pBackground) return;
    const int level = m_spawner.enemyTemplate().m_iEnemyLevel;
    if (level < 0 || level >= kEnemyTypeCount) return;
    m_pBackground->SetColour(kEnemyLooks[level].family);  // a level shows the look of the same number
}

void GameScene::tickPopups(float dt) { m_sPopups.tick(dt); }

void GameScene::stepWorld(float dt) {
    m_playfield.world()->Step(dt, 10, 10);
    for (b2Body* body = m_playfield.world()->GetBodyList(); body; body = body->GetNext()) {
        PhysicsEntity* entity = PhysicsEntity::fromBody(body);
        if (!entity || (!body->IsEnabled() && entity->m_bIdleWhileDisabled)) continue;
        entity->tick(dt);
    }
}

void GameScene::beginGameOver() {
    m_bGameOver = true;
    m_fade.begin();
    static const qe::SoundId s_blast = qe::AudioPlayer::inst()->effectId("QOV_blaster_BLAST_v3.ogg");
    playEffect(s_blast);
}

void GameScene::runGameOverSequence(float dt) {
    if (!m_fade.tick(dt)) return;

    m_music.shutDown();
    stopSoundThread();
    m_bLeaving = true;
    replay::Trailer result;
    result.score = m_score.score();
    result.tags = m_score.tagTotal();
    result.bestChain = m_score.bestChain();
    if (m_playfield.blaster() && m_playfield.blaster()->m_pBody) {
        result.blasterX = m_playfield.blaster()->m_pBody->GetPosition().x;
        result.blasterY = m_playfield.blaster()->m_pBody->GetPosition().y;
    }
    if (m_playfield.ball() && m_playfield.ball()->m_pBody) {
        result.ballX = m_playfield.ball()->m_pBody->GetPosition().x;
        result.ballY = m_playfield.ball()->m_pBody->GetPosition().y;
    }
    replay::ReplayRecorder::inst().gameEnded(result);
    qov::showScreen("gameover", qov::ScreenArgs::gameResults(m_score.score(), m_score.tagTotal(), m_score.bestChain()));
}

void GameScene::updateBallEffectColours() {
    const int state = static_cast<int>(m_playfield.blaster()->m_eState);
    QE_ASSERT(state >= 0 && state <= 2, "Blaster state out of range");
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
    if (!m_powerUps.tickBugBlaster(dt, GameGlobal::inst().BugBlaster_Fire_Time.m_fValue)) {
        m_labels.hideBugBlaster();
        return;
    }
    m_labels.updateBugBlaster(
        static_cast<int>(static_cast<float>(static_cast<int>(m_powerUps.bugBlasterTime())) + 0.5f));
}

unsigned int GameScene::playEffect(const char* name) { return playEffect(qe::AudioPlayer::inst()->effectId(name)); }

unsigned int GameScene::playEffect(const std::string& name) {
    return playEffect(qe::AudioPlayer::inst()->effectId(name));
}

unsigned int GameScene::playEffect(qe::SoundId id) {
    const unsigned int playing = qe::AudioPlayer::inst()->playEffect(id);
    m_iLastEffect = static_cast<int>(playing);
    return playing;
}

}  // namespace qov
