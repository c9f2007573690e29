#pragma once
// The engine's audio player on SDL2_mixer: effects on the mixer's channels
// (at most three copies of one sound at once, EffectVoices), the background
// music as the mixer's music, the output through MixOutput.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/AudioPlayer.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace qe {

class MixerAudioPlayer final : public AudioPlayer {
public:
    static MixerAudioPlayer& shared();

    bool open() override;
    void close() override;
    bool isOpen() const override { return m_bOpen; }

    SoundId effectId(const std::string& name) override;
    void preloadEffect(const std::string& name) override;
    void preloadEffect(SoundId id) override;
    void unloadEffect(const std::string& name) override;
    unsigned int playEffect(const std::string& name, bool loop) override;
    unsigned int playEffect(SoundId sound, bool loop) override;
    void stopEffect(unsigned int id) override;
    bool isEffectPlaying(unsigned int id) const override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    float effectsVolume() const override;

    void preloadBackgroundMusic(const std::string& name) override;
    void playBackgroundMusic(const std::string& name, bool loop) override;
    void stopBackgroundMusic(bool releaseData) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void rewindBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    void setBackgroundMusicVolume(float volume) override;
    float backgroundMusicVolume() const override { return m_fMusicVolume; }
    void setMusicVolumeListener(std::function<void(float)> listener) override;

    void unloadAll() override;

    const std::string& lastEffectName() const override;
    int effectPlayCount() const override { return m_iEffectPlays; }
    const std::string& backgroundMusicName() const override { return m_strMusicName; }
    int channelOfEffect(unsigned int id) const override;

private:
    MixerAudioPlayer() = default;
    struct Effect {
        std::string strName;
        // nullptr: the file failed to load (not retried, logged once), or
        // the name was seen while silent (loaded when the device opens).
        Mix_Chunk* pChunk = nullptr;
        bool bTried = false;
    };
    Effect* slotOf(SoundId id);
    Mix_Chunk* loadChunk(Effect& effect);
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
    Mix_Chunk* m_pChannelChunk[kChannels] = {};
    unsigned long long m_ullChannelStart[kChannels] = {};  // EffectVoices' count of starts
    std::set<std::string> m_sReported;
    unsigned int m_uNextId = 1;
    float m_fMusicVolume = 1.0f;
    std::function<void(float)> m_musicVolumeListener;
    _Mix_Music* m_pMusic = nullptr;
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
