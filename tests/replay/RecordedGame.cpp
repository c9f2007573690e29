/*
 * Plays bot games to their end under the replay recorder, and runs recorded games again through
 * the replay player. While recording, two things advance each frame: the late music host, which
 * posts finished tracks to the main thread, and the bot stage, which moves the game on. Each run
 * builds its own stage, but the music host, the director's renderer and the hit point setting are
 * shared, so they are put back at the end.
 */
#include "replay/RecordedGame.h"

#include "app/BotStage.h"
#include "config/GameGlobal.h"
#include "engine/OnStage.h"
#include "game/GameApp.h"
#include "replay/ReplayPlayer.h"
#include "replay/ReplayRecorder.h"
#include "results/GameOverScene.h"

using namespace qov;

namespace rt {

void LateHost::preloadQOVMusicAsync(const char* name) {
    ++preloads;
    // Waits go 5, 6, 7, 8 and then 5 again, by how many tracks were asked for before, so tracks
    // requested together do not report together.
    m_vLate.push_back({name, 5 + static_cast<int>(m_vLate.size() % 4)});
}

void LateHost::frame() {
    // A finished entry stays at 0 and is skipped, so it reports once and still counts towards
    // later waits.
    for (Late& late : m_vLate)
        if (late.frames > 0 && --late.frames == 0)
            qe::postToMainThread("music:" + late.name,
                                 [file = late.name] { QOVAudioEngine::preloadComplete(file.c_str()); });
}

Played recordGame(long seed, const GameHooks& hooks) {
    Played played;
    at::BotStage stage("replay-record");
    LateHost late;
    if (!hooks.musicAtOnce) qov::installHost(&late);
    replay::ReplayRecorder::inst().install();
    GameApp application;  // backgrounds as the desktop has them
    app::AutoplayOptions options;
    options.seed = seed;
    options.jitterDt = true;
    stage.start(options);
    GameScene::prepareAssets();
    qe::Director::inst()->runWithScene(GameScene::scene());
    if (hooks.onStage) hooks.onStage();
    for (int frame = 0; frame < 60 * 60 * 10 && !qe::onStage<GameOverScene>(); ++frame) {
        if (frame == 400) application.applicationDidEnterBackground();
        if (frame == 460) application.applicationWillEnterForeground();
        if (hooks.beforeFrame) hooks.beforeFrame(frame);
        // Counted before the stage steps: a track asked for during frame 10 with a wait of 5 is
        // posted in frame 15.
        late.frame();
        stage.frame();
    }
    if (const GameOverScene* over = qe::onStage<GameOverScene>()) {
        played.score = over->m_ullScore;
        played.tags = over->m_uTags;
        played.chain = over->m_uChain;
        played.bytes = replay::ReplayRecorder::inst().lastReplay();
        played.path = replay::ReplayRecorder::inst().lastPath();
    }
    replay::ReplayRecorder::inst().uninstall();
    // `late` is destroyed before `stage`, so the stage's own host must be back by then.
    qov::installHost(&stage.host);
    return played;
}

PlayedBack playBack(const replay::Replay& recorded, const GameHooks& hooks) {
    PlayedBack out;
    at::BotStage stage("replay-play");
    GameApp application;
    replay::ReplayPlayer player(recorded);
    out.started = player.start();
    if (out.started && hooks.onStage) hooks.onStage();
    qe::Director::inst()->setRenderer(nullptr);
    for (bool more = out.started; more;) {
        if (hooks.beforeFrame) hooks.beforeFrame(static_cast<int>(player.framesRun()));
        more = player.step();
    }
    qe::Director::inst()->setRenderer(&stage.stage->renderer());
    out.ended = player.ended();
    // Stays empty only if neither text says anything and the end was reached.
    out.mismatch = player.mismatch() + player.error();
    if (!out.ended)
        out.mismatch += " after " + std::to_string(player.framesRun()) + " of " +
                        std::to_string(recorded.trailer.frames) + " frames";
    out.result = player.result();
    return out;
}

void ShortGames::SetUp() {
    m_fHitPoints = GameGlobal::inst().BlasterHitPoints.m_fValue;
    GameGlobal::inst().BlasterHitPoints.m_fValue = 1.0f;
}

void ShortGames::TearDown() { GameGlobal::inst().BlasterHitPoints.m_fValue = m_fHitPoints; }

}  // namespace rt
