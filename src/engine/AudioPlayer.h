#pragma once
// Sound effects and the background (menu) music, on the platform's mixer
// (implemented in platform/AudioPlayer.cpp, beside the mixer's output).
// Without a sound device everything is accepted and nothing is heard.
// Names are bare file names, found through Resources. A caller that plays
// an effect often names it once (effectId) and plays it by its id after:
// that play compares and copies no names.

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/NativeHandles.h"

namespace qe {

// A sound effect named once. Ids stay valid for the whole run, across
// unloading; the default one names no sound and plays nothing.
struct SoundId {
    std::uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const SoundId&) const = default;
};

class AudioPlayer {
public:
    static AudioPlayer* inst();

    // Opens the audio device (once). False when there is no device; the
    // player then stays silent. Called by the runner at start-up.
    bool open();
    void close();
    bool isOpen() const { return m_bOpen; }

    // Mixer channels kept back from effects for the host's music layers.
    static constexpr int kReservedMusicChannels = 4;

    // Effects.
    // The id of the named effect; it is loaded when first played or
    // preloaded. A name with no sound behind it gets an id all the same,
    // which plays nothing (the missing sound is logged once when tried).
    SoundId effectId(const std::string& name);
    void preloadEffect(const std::string& name);
    void preloadEffect(SoundId id);
    void unloadEffect(const std::string& name);
    // Returns an id for stopEffect, 0 when nothing plays. At most three copies
    // of one name sound at once, whoever plays them (EffectVoices).
    unsigned int playEffect(const std::string& name, bool loop = false);
    unsigned int playEffect(SoundId sound, bool loop = false);
    // Stops that effect if it is still playing; an id whose sound has ended
    // (its channel possibly reused) stops nothing.
    void stopEffect(unsigned int id);
    bool isEffectPlaying(unsigned int id) const;
    // Stops the effects started here; the reserved music channels go on.
    void stopAllEffects();
    // 0 .. 1; one volume for every short sound, the host's too.
    void setEffectsVolume(float volume);
    float effectsVolume() const;

    // Background music: one piece at a time.
    void preloadBackgroundMusic(const std::string& name);
    void playBackgroundMusic(const std::string& name, bool loop = false);
    // releaseData frees the decoded piece; otherwise it stays loaded.
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    // True while music is playing and not paused.
    bool isBackgroundMusicPlaying() const;
    void setBackgroundMusicVolume(float volume);  // 0 .. 1
    float backgroundMusicVolume() const { return m_fMusicVolume; }
    // Told every setting of the music volume (the desktop host's layered
    // music follows it); an empty function stops telling.
    void setMusicVolumeListener(std::function<void(float)> listener);

    // Frees every effect and the music (used at exit and in tests).
    void unloadAll();

    // Test hook: the last effect name that play was asked for, and counts.
    const std::string& lastEffectName() const;
    int effectPlayCount() const { return m_iEffectPlays; }
    const std::string& backgroundMusicName() const { return m_strMusicName; }
    // The mixer channel an effect plays on, -1 when it plays no more.
    int channelOfEffect(unsigned int id) const;

    static constexpr int kChannels = 32;

private:
    AudioPlayer() = default;
    struct Effect {
        std::string strName;
        // nullptr: the file failed to load (not retried, logged once), or
        // the name was seen while silent (loaded when the device opens).
        NativeSound* pChunk = nullptr;
        bool bTried = false;
    };
    Effect* slotOf(SoundId id);
    NativeSound* loadChunk(Effect& effect);
    bool loadMusic(const std::string& name);
    void freeMusic();
    // Logs a missing or unreadable sound once per name.
    void reportMissing(const std::string& name, const char* what);

    bool m_bOpen = false;
    bool m_bTriedOpen = false;
    // Every effect named so far; an id is its place here plus one.
    std::vector<Effect> m_vEffects;
    std::map<std::string, SoundId> m_effectIds;
    // Which id and chunk each channel was last started with. Kept on the
    // main thread only: no channel-finished call-back runs on the audio thread.
    unsigned int m_uChannelId[kChannels] = {};
    NativeSound* m_pChannelChunk[kChannels] = {};
    unsigned long long m_ullChannelStart[kChannels] = {};  // EffectVoices' count of starts
    std::set<std::string> m_sReported;
    unsigned int m_uNextId = 1;
    float m_fMusicVolume = 1.0f;
    std::function<void(float)> m_musicVolumeListener;
    NativeMusic* m_pMusic = nullptr;
    std::string m_strMusicName;
    bool m_bMusicPaused = false;
    bool m_bMusicLoop = false;
    // Music state kept even without a device, so the game's logic (play once
    // while silent, is-playing) behaves the same headless.
    bool m_bMusicActive = false;
    SoundId m_lastEffect;
    int m_iEffectPlays = 0;
};

}  // namespace qe
