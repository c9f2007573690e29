#pragma once
// Sound effects and the background (menu) music: what the engine and the
// game ask of the platform's player (platform/MixerAudioPlayer.h, on its
// mixer). Without a sound device everything is accepted and nothing is heard.
// Names are bare file names, found through Resources. A caller that plays
// an effect often names it once (effectId) and plays it by its id after:
// that play compares and copies no names.

#include <cstdint>
#include <functional>
#include <string>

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
    // The platform's player.
    static AudioPlayer* inst();
    virtual ~AudioPlayer() = default;

    // Opens the audio device (once). False when there is no device; the
    // player then stays silent. Called by the runner at start-up.
    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Mixer channels kept back from effects for the host's music layers.
    static constexpr int kReservedMusicChannels = 4;

    // Effects.
    // The id of the named effect; it is loaded when first played or
    // preloaded. A name with no sound behind it gets an id all the same,
    // which plays nothing (the missing sound is logged once when tried).
    virtual SoundId effectId(const std::string& name) = 0;
    virtual void preloadEffect(const std::string& name) = 0;
    virtual void preloadEffect(SoundId id) = 0;
    virtual void unloadEffect(const std::string& name) = 0;
    // Returns an id for stopEffect, 0 when nothing plays. At most three copies
    // of one name sound at once, whoever plays them (EffectVoices).
    virtual unsigned int playEffect(const std::string& name, bool loop = false) = 0;
    virtual unsigned int playEffect(SoundId sound, bool loop = false) = 0;
    // Stops that effect if it is still playing; an id whose sound has ended
    // (its channel possibly reused) stops nothing.
    virtual void stopEffect(unsigned int id) = 0;
    virtual bool isEffectPlaying(unsigned int id) const = 0;
    // Stops the effects started here; the reserved music channels go on.
    virtual void stopAllEffects() = 0;
    // 0 .. 1; one volume for every short sound, the host's too.
    virtual void setEffectsVolume(float volume) = 0;
    virtual float effectsVolume() const = 0;

    // Background music: one piece at a time.
    virtual void preloadBackgroundMusic(const std::string& name) = 0;
    virtual void playBackgroundMusic(const std::string& name, bool loop = false) = 0;
    // releaseData frees the decoded piece; otherwise it stays loaded.
    virtual void stopBackgroundMusic(bool releaseData = false) = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual void rewindBackgroundMusic() = 0;
    // True while music is playing and not paused.
    virtual bool isBackgroundMusicPlaying() const = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;  // 0 .. 1
    virtual float backgroundMusicVolume() const = 0;
    // Told every setting of the music volume (the desktop host's layered
    // music follows it); an empty function stops telling.
    virtual void setMusicVolumeListener(std::function<void(float)> listener) = 0;

    // Frees every effect and the music (used at exit and in tests).
    virtual void unloadAll() = 0;

    // Test hook: the last effect name that play was asked for, and counts.
    virtual const std::string& lastEffectName() const = 0;
    virtual int effectPlayCount() const = 0;
    virtual const std::string& backgroundMusicName() const = 0;
    // The mixer channel an effect plays on, -1 when it plays no more.
    virtual int channelOfEffect(unsigned int id) const = 0;

    static constexpr int kChannels = 32;
};

// The platform's player, made on first use: the platform layer defines it
// (platform/MixerAudioPlayer.cpp), on its mixer.
AudioPlayer* platformAudioPlayer();

inline AudioPlayer* AudioPlayer::inst() { return platformAudioPlayer(); }

}  // namespace qe
