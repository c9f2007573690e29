// The layered music: eleven tracks of seven looping layers, played by the
// host through the audio bridge. The beat clock of the frame update calls
// backgroundMusicManager once per beat; it moves to the next layer at the
// start of a loop, counts down and smashes the tagged enemies on beats 12
// and 28, and tells the spawner when enemies are due to upgrade.

#include <cstdio>

#include "bridge/QOVAudioEngine.h"
#include "config/GameGlobal.h"
#include "engine/BitmapLabel.h"
#include "engine/Log.h"
#include "game/GameScene.h"
#include "text/GameText.h"

namespace {

// Beats per minute of tracks 1 .. 11.
constexpr float kTrackTempo[GameScene::kTrackCount] = {148.0f, 145.0f, 142.0f, 160.0f, 155.0f, 160.0f,
                                                       145.0f, 160.0f, 85.0f,  85.0f,  85.0f};

const char* const kLayerNames[GameScene::kLayerCount] = {"Layer0.ogg", "Layer1.ogg", "Layer2.ogg", "Layer3.ogg",
                                                         "Layer4.ogg", "Layer5.ogg", "Layer6.ogg"};

// The boss layer: bosses may spawn while it plays.
constexpr int kBossLayer = 5;

// The countdown texts before the smash, by beat of the loop.
int countdownText(int beat) {
    switch (beat) {
        case 9:
        case 25:
            return 58;
        case 10:
        case 26:
            return 59;
        case 11:
        case 27:
            return 60;
        case 12:
        case 28:
            return 46;
        default:
            return 0;
    }
}

bool isSmashBeat(int beat) { return beat == 12 || beat == 28; }

}  // namespace

int GameScene::trackNumber() { return s_iTrack + 1; }

void GameScene::resetMusicState() {
    // The first layer step moves on to the track after this one.
    s_iTrack = s_iFirstTrack - 1;
    s_bFirstLayer = true;
    s_iLayer = 0;
    s_bLayerDue = true;
    s_bBossWindow = false;
    s_bUpgradeDue = false;
    s_bTintBackground = false;
    s_bBlinkHints = false;
    s_bPaused = false;
    m_iBeat = 0;
    m_bStarted = false;
    m_strMusic.clear();
}

void GameScene::thunk::callback(void* target, char const* name) {
    // Only the game that registered last and still lives takes reports.
    if (!target || target != s_pLiveScene) return;
    static_cast<GameScene*>(target)->preloadMusicComplete(name);
}

void GameScene::preloadMusicComplete(char const*) {
    if (m_bStarted || m_bLeaving) return;
    schedule(&GameScene::tick, 0.0f);
    backgroundMusicManager();
    m_bStarted = true;
}

void GameScene::startPreload(char const* name) { QOVAudioEngine::sharedEngine()->preloadQOVMusicAsync(name); }

void GameScene::backgroundMusicManager() {
    if (s_bPaused) return;

    // Layer step, at the start of a loop when a layer is due.
    if (m_iBeat == 0 && s_bLayerDue) {
        const int layer = s_iLayer;
        if (layer == 0) {
            // A new track; track 11 is followed by track 1.
            s_iTrack = (s_iTrack + 1) % kTrackCount;
            m_fBeatLength = 60.0f / kTrackTempo[s_iTrack];
        }
        s_bBossWindow = (layer == kBossLayer);
        // Upgrades follow layers 0 (but not the game's very first), 3, 4 and 6.
        if (layer != 1 && layer != 2 && layer != kBossLayer && !s_bFirstLayer) s_bUpgradeDue = true;
        s_bTintBackground = true;
        s_bFirstLayer = false;

        char file[32];
        char next[32];
        std::snprintf(file, sizeof file, "T%d_%s", s_iTrack + 1, kLayerNames[layer]);
        if (layer < kLayerCount - 1)
            std::snprintf(next, sizeof next, "T%d_%s", s_iTrack + 1, kLayerNames[layer + 1]);
        else
            std::snprintf(next, sizeof next, "T%d_%s", (s_iTrack + 1) % kTrackCount + 1, kLayerNames[0]);

        QOVAudioEngine* music = QOVAudioEngine::sharedEngine();
        if (!m_strMusic.empty()) music->stopQOVMusic(m_strMusic.c_str(), true);
        music->playQOVMusic(file, true);
        m_strMusic = file;
        startPreload(next);

        s_iLayer += 1;
        if (s_iLayer == kLayerCount) {
            s_iLayer = 0;
            s_bBlinkHints = true;
        } else {
            s_bBlinkHints = false;
            // After the first two layers each further one waits for the
            // spawner's trigger.
            if (s_iLayer >= 2) s_bLayerDue = false;
        }
    }

    // Countdown to the smash, shown only while something is tagged.
    const int text = countdownText(m_iBeat);
    if (!m_sTagged.empty() && text != 0) {
        m_pBigLabel->setString(GameText::sharedManager()->GetText(text));
        m_pBigLabel->setVisible(true);
    } else {
        m_pBigLabel->setVisible(false);
    }

    if (isSmashBeat(m_iBeat) && !m_sTagged.empty()) {
        playEffect(m_sounds.explosion(trackNumber()));
        clearTagged();
    }

    m_iBeat += 1;
    if (m_iBeat >= GameGlobal::inst().BgAudioLoopBeats.m_iValue) m_iBeat = 0;
}

void GameScene::shutDownMusic() {
    QOVAudioEngine* music = QOVAudioEngine::sharedEngine();
    if (!m_strMusic.empty()) music->stopQOVMusic(m_strMusic.c_str(), true);
    music->end();
}
