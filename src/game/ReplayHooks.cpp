// The game as the replays see it: made again from a replay's header, and
// told the recorded pause and resume keys.

#include "engine/Layer.h"
#include "engine/OnStage.h"
#include "game/GameScene.h"
#include "game/RandomColour.h"
#include "replay/GameHooks.h"

namespace {

qe::Scene* makeGame(const replay::Header& header) {
    GameScene::setSeedOverride(header.seed);
    GameScene::setFirstTrack(header.track);
    GameScene::setLastTouchTime(header.lastTouchTime);
    RandomColour::setMade(header.colourMade);
    // What the loading screen had ready before the game.
    GameScene::prepareAssets();
    return GameScene::scene();
}

void keyToGame(qe::OutsideEvent key) {
    GameScene* game = qe::onStage<GameScene>();
    if (!game) return;
    if (key == qe::OutsideEvent::PauseKey) game->pauseGame(nullptr);
    if (key == qe::OutsideEvent::ResumeKey) game->resumeGame(nullptr);
}

const bool kHooksGiven = [] {
    replay::setGameHooks({makeGame, keyToGame, [] { return RandomColour::exists(); }});
    return true;
}();

}  // namespace
