/*
 * Steps the background music through eleven tracks of seven layers, one file at a time, and raises
 * the flags by which the game times upgrades, bosses, tint and hints. A game begins with reset;
 * from then on stepLayerIfDue acts only at the start of a beat loop, and nextBeat moves the loop
 * on. Position and flags are shared statics, while the beat count, the timer and the playing
 * file's name belong to the object.
 */
#include "game/MusicSequencer.h"

#include <cstdio>

#include "bridge/QOVAudioEngine.h"
#include "config/GameGlobal.h"

namespace qov {

namespace {

// Beats per minute of tracks 1 .. 11.
constexpr float kTrackTempo[MusicSequencer::kTrackCount] = {148.0f, 145.0f, 142.0f, 160.0f, 155.0f, 160.0f,
                                                            145.0f, 160.0f, 85.0f,  85.0f,  85.0f};

const char* const kLayerNames[MusicSequencer::kLayerCount] = {"Layer0.ogg", "Layer1.ogg", "Layer2.ogg", "Layer3.ogg",
                                                              "Layer4.ogg", "Layer5.ogg", "Layer6.ogg"};

// The boss layer: bosses may spawn while it plays.
constexpr int kBossLayer = 5;

// Music tracks and layers: one game at a time, set again at the start of
// every game.
int s_iTrack = -1;      // index of the current track, -1 before the first
int s_iFirstTrack = 0;  // index of the track a game starts on
bool s_bFirstLayer = true;
int s_iLayer = 0;  // next layer to play, 0 .. 6
bool s_bLayerDue = true;
bool s_bBossWindow = false;
bool s_bUpgradeDue = false;
bool s_bTintBackground = false;
bool s_bBlinkHints = false;
bool s_bPaused = false;

}  // namespace

int MusicSequencer::firstTrack() { return s_iFirstTrack + 1; }

// Tracks count from 1 outside and from 0 here: 3 is stored as 2, while 0 or 12 falls back to the
// first track. A running track is not changed; reset picks the value up.
void MusicSequencer::setFirstTrack(int track) { s_iFirstTrack = track >= 1 && track <= kTrackCount ? track - 1 : 0; }

int MusicSequencer::trackNumber() { return s_iTrack + 1; }
int MusicSequencer::trackIndex() { return s_iTrack; }

void MusicSequencer::reset(float bpm) {
    // bpm must not be zero; this length holds only until layer 0 brings the track's own tempo.
    m_fBeatLength = 60.0f / bpm;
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
    // With no name kept, the first step of the new game does not try to stop an old file.
    m_strMusic.clear();
}

std::string MusicSequencer::firstLayerFile() const {
    char first[32];
    std::snprintf(first, sizeof first, "T%d_Layer0.ogg", s_iFirstTrack + 1);
    return first;
}

void MusicSequencer::tickQuarterBeat(float dt) {
    m_fQuarterBeatTimer += dt;
    if (m_fQuarterBeatTimer > 0.25f * m_fBeatLength) {
        if (m_bTagSoundPending) {
            QOVAudioEngine::sharedEngine()->playQOVSound(tagSound().c_str());
            m_bTagSoundPending = false;
        }
        // The overrun is carried into the next quarter beat, so the pulse does not drift. At 148
        // beats per minute a quarter beat is about 0.101 s.
        m_fQuarterBeatTimer -= 0.25f * m_fBeatLength;
    }
}

bool MusicSequencer::paused() const { return s_bPaused; }

void MusicSequencer::stepLayerIfDue() {
    // Needs one call per beat with nextBeat in between: the due flag is still set after layer 0,
    // so a second call on beat 0 would start layer 1 at once.
    if (m_iBeat != 0 || !s_bLayerDue) return;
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
    // The due flag stays set on this path, so the next track's layer 0 starts at the next loop
    // without a trigger.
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

void MusicSequencer::nextBeat() {
    m_iBeat += 1;
    // With 16 beats the count runs from 0 to 15; a setting of 1 or less holds it at 0, which makes
    // each beat a loop start.
    if (m_iBeat >= GameGlobal::inst().BgAudioLoopBeats.m_iValue) m_iBeat = 0;
}

bool MusicSequencer::bossWindow() const { return s_bBossWindow; }
bool MusicSequencer::upgradeDue() const { return s_bUpgradeDue; }
void MusicSequencer::clearUpgradeDue() { s_bUpgradeDue = false; }
void MusicSequencer::requestUpgrade() { s_bUpgradeDue = true; }
void MusicSequencer::triggerLayer() { s_bLayerDue = true; }
void MusicSequencer::setLayerDue(bool due) { s_bLayerDue = due; }
bool MusicSequencer::layerDue() const { return s_bLayerDue; }
bool MusicSequencer::tintBackground() const { return s_bTintBackground; }
bool MusicSequencer::blinkHints() const { return s_bBlinkHints; }
void MusicSequencer::setBossWindow(bool open) { s_bBossWindow = open; }

// Layer 0 moves the track on before it plays, so cue(2, 0, true) leads to T4_Layer0.ogg but cue(2,
// 3, true) to T3_Layer3.ogg.
void MusicSequencer::cue(int track, int layer, bool due) {
    s_iTrack = track;
    s_iLayer = layer >= 0 && layer < kLayerCount ? layer : 0;
    s_bLayerDue = due;
}

void MusicSequencer::setPaused(bool paused) {
    QOVAudioEngine* music = QOVAudioEngine::sharedEngine();
    if (!m_strMusic.empty()) {
        if (paused)
            music->pauseQOVMusic(m_strMusic.c_str());
        else
            music->resumeQOVMusic(m_strMusic.c_str());
    }
    s_bPaused = paused;
}

void MusicSequencer::stopMusic() {
    if (!m_strMusic.empty()) QOVAudioEngine::sharedEngine()->stopQOVMusic(m_strMusic.c_str(), true);
}

void MusicSequencer::shutDown() {
    stopMusic();
    QOVAudioEngine::sharedEngine()->end();
}

void MusicSequencer::startPreload(const char* name) { QOVAudioEngine::sharedEngine()->preloadQOVMusicAsync(name); }

}  // namespace qov
