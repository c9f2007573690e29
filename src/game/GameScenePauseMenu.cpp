// Pause and resume, and leaving for the main menu: the pause menu's work.

#include "engine/Director.h"
#include "engine/Log.h"
#include "frontend/ScreenFlow.h"
#include "game/GameScene.h"
#include "replay/ReplayRecorder.h"

namespace qov {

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

}  // namespace qov
