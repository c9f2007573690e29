// The game as the replays see it: made again from a replay's header, and
// told the recorded pause and resume keys.

#include "engine/OnStage.h"
#include "engine/Scene.h"
#include "game/GameRandom.h"
#include "game/GameScene.h"
#include "game/MusicSequencer.h"
#include "game/RandomColour.h"
#include "replay/GameHooks.h"

namespace qov {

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

// The values a playback borrows, as they were before it.
struct Borrowed {
    bool seedOverride = false;
    long seed = 0;
    int firstTrack = 1;
    float lastTouchTime = 0.0f;
    bool colourMade = false;
};
Borrowed s_borrowed;

void borrow() {
    s_borrowed = {game::hasSeedOverride(), game::seedOverride(), MusicSequencer::firstTrack(),
                  GameScene::lastTouchTime(), RandomColour::exists()};
}

void giveBack() {
    if (s_borrowed.seedOverride)
        game::setSeedOverride(s_borrowed.seed);
    else
        game::clearSeedOverride();
    GameScene::setFirstTrack(s_borrowed.firstTrack);
    GameScene::setLastTouchTime(s_borrowed.lastTouchTime);
    RandomColour::setMade(s_borrowed.colourMade);
}

void keyToGame(qe::OutsideEvent key) {
    GameScene* game = qe::onStage<GameScene>();
    if (!game) return;
    if (key == qe::OutsideEvent::PauseKey) game->pauseGame(nullptr);
    if (key == qe::OutsideEvent::ResumeKey) game->resumeGame(nullptr);
}

const bool kHooksGiven = [] {
    replay::setGameHooks({makeGame, keyToGame, [] { return RandomColour::exists(); }, borrow, giveBack});
    return true;
}();

}  // namespace

}  // namespace qov
