// The layered music: eleven tracks of seven looping layers, played by the
// host through the audio bridge. The beat clock of the frame update calls
// backgroundMusicManager once per beat; it moves to the next layer at the
// start of a loop, counts down and smashes the tagged enemies on beats 12
// and 28, and tells the spawner when enemies are due to upgrade.

#include <optional>

#include "game/GameScene.h"
#include "text/GameText.h"

namespace qov {

namespace {

// The countdown texts before the smash, by beat of the loop.
// The countdown's word on this beat; nothing on the others.
std::optional<TextId> countdownText(int beat) {
    switch (beat) {
        case 9:
        case 25: return TextId::CountdownThree;
        case 10:
        case 26: return TextId::CountdownTwo;
        case 11:
        case 27: return TextId::CountdownOne;
        case 12:
        case 28: return TextId::Smash;
        default: return std::nullopt;
    }
}

bool isSmashBeat(int beat) { return beat == 12 || beat == 28; }

}  // namespace

int GameScene::trackNumber() { return MusicSequencer::trackNumber(); }

void GameScene::thunk::callback(void* target, char const* name) {
    // Only the game that registered last and still lives takes reports.
    if (!target || target != s_pLiveScene) return;
    static_cast<GameScene*>(target)->preloadMusicComplete(name);
}

void GameScene::preloadMusicComplete(char const*) {
    if (m_music.started() || m_bLeaving) return;
    schedule(&GameScene::tick, 0.0f);
    backgroundMusicManager();
    m_music.markStarted();
    refreshView();
}

void GameScene::startPreload(char const* name) { m_music.startPreload(name); }

void GameScene::backgroundMusicManager() {
    if (m_music.paused()) return;
    m_music.stepLayerIfDue();

    // Countdown to the smash, shown only while something is tagged.
    const int beat = m_music.beat();
    const std::optional<TextId> text = countdownText(beat);
    if (!m_playfield.tagged().empty() && text)
        m_labels.showCountdown(GameText::sharedManager()->GetText(*text));
    else
        m_labels.hideCountdown();

    if (isSmashBeat(beat) && !m_playfield.tagged().empty()) {
        playEffect(m_music.explosionEffect());
        clearTagged();
    }

    m_music.nextBeat();
}

}  // namespace qov
