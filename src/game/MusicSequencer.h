#pragma once
// The layered music of a game: eleven tracks of seven looping layers, played
// by the host through the audio bridge, and the beat clock that keeps time
// with them. It moves to the next layer at the start of a loop when one is
// due, and tells the rest of the game what the music allows: an upgrade, a
// boss, the background tint, the blinking hints. The track and layer
// counters are process-wide, kept in its file and used by one game at a
// time; a new game sets them again.

#include <string>

#include "game/TrackSounds.h"

namespace qov {

class MusicSequencer {
public:
    static constexpr int kTrackCount = 11;
    static constexpr int kLayerCount = 7;

    // Every game from now on starts on this track (1 .. kTrackCount; any
    // other number: the first).
    static void setFirstTrack(int track);
    // The track (1 .. kTrackCount) every game starts on.
    static int firstTrack();
    // The track number (1 .. 11) the music is on now; 0 before the first.
    static int trackNumber();

    // The start of a game: the beat length from `bpm`, the counters and
    // flags as a game begins, no music playing yet.
    void reset(float bpm);
    // "T<first track>_Layer0.ogg": what a game preloads before it starts.
    std::string firstLayerFile() const;

    // --- Clocks (frame update)
    // Adds dt to the beat clock; when it passes a beat, calls onBeat and
    // takes off that beat. The beat's length is the one in force before
    // onBeat (a new track changes it), so the clock stays on the new
    // track's first beat.
    template <typename OnBeat>
    void tickBeat(float dt, OnBeat&& onBeat) {
        m_fBeatTimer += dt;
        if (m_fBeatTimer > m_fBeatLength) {
            const float beat = m_fBeatLength;
            onBeat();
            m_fBeatTimer -= beat;
        }
    }
    // Adds dt to the quarter-beat clock; on a quarter beat the weapon tag
    // sound waiting for it plays through the host.
    void tickQuarterBeat(float dt);

    // --- The beat handler's steps, in order
    // A stray beat while paused does nothing.
    bool paused() const;
    // At the start of a loop, when a layer is due: the next layer plays and
    // the one after it is preloaded.
    void stepLayerIfDue();
    int beat() const { return m_iBeat; }  // within the loop
    void nextBeat();

    // --- What the music tells the game
    bool bossWindow() const;
    bool upgradeDue() const;
    void clearUpgradeDue();
    // The spawner's trigger: the next layer plays at the next loop start.
    void triggerLayer();
    bool layerDue() const;
    bool tintBackground() const;
    bool blinkHints() const;

    // --- The music now playing ("" before the first layer)
    const std::string& music() const { return m_strMusic; }
    // Pause and resume the music and the beat handler with it.
    void setPaused(bool paused);
    // Stops and unloads the layer playing.
    void stopMusic();
    // Stops the music and ends the bridge's audio: the game is over.
    void shutDown();
    void startPreload(const char* name);

    // --- Effects of the current track
    void requestTagSound() { m_bTagSoundPending = true; }
    bool tagSoundPending() const { return m_bTagSoundPending; }
    const std::string& tagSound() { return m_sounds.tag(trackNumber()); }
    const std::string& explosionSound() { return m_sounds.explosion(trackNumber()); }
    // The same sounds for the engine's player.
    qe::SoundId tagEffect() { return m_sounds.tagId(trackNumber()); }
    qe::SoundId explosionEffect() { return m_sounds.explosionId(trackNumber()); }

    // The game has started (the first preload came back).
    bool started() const { return m_bStarted; }
    void markStarted() { m_bStarted = true; }

    float beatLength() const { return m_fBeatLength; }              // s
    float beatTimer() const { return m_fBeatTimer; }                // s
    float quarterBeatTimer() const { return m_fQuarterBeatTimer; }  // s

    // --- Moving to a point of the music (checks of the layer order, and
    // starting a game mid-way)
    // The layer step plays `layer` of the track with index `track` next
    // (a layer 0 moves on to the track after it); due at once if asked.
    void cue(int track, int layer, bool due);
    void setBeat(int beat) { m_iBeat = beat; }
    void setBeatClock(float length, float timer) {
        m_fBeatLength = length;
        m_fBeatTimer = timer;
    }
    void setQuarterBeatTimer(float timer) { m_fQuarterBeatTimer = timer; }
    void setLayerDue(bool due);
    // Bosses may spawn while the boss layer plays; forced here for a check.
    void setBossWindow(bool open);
    // An upgrade made due without a layer.
    void requestUpgrade();
    static int trackIndex();

private:
    std::string m_strMusic;
    float m_fBeatLength = 0.0f;        // s
    float m_fBeatTimer = 0.0f;         // s
    float m_fQuarterBeatTimer = 0.0f;  // s
    bool m_bTagSoundPending = false;
    int m_iBeat = 0;
    bool m_bStarted = false;
    TrackSounds m_sounds;
};

}  // namespace qov
