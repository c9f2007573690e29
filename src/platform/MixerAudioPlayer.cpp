/*
 * Plays named effects and one piece of background music through SDL_mixer, and keeps the same
 * bookkeeping when no device could be opened. A name becomes a lasting id, its sound is fetched
 * from the SoundBank on first use, and EffectVoices picks the channel. What was started is
 * remembered per channel and checked against EffectVoices' start count whenever a play id is
 * looked up, since channels are shared and reused. Music keeps its own active and paused flags
 * beside the mixer's state. open() comes before anything is heard, and close() drops all sounds
 * before the device goes.
 */
#include "platform/MixerAudioPlayer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

#include "engine/Assert.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "platform/EffectVoices.h"
#include "platform/MixOutput.h"
#include "platform/SoundBank.h"

namespace qe {

namespace {

// 0 .. 1; NaN and anything below 0 is silence.
float clampVolume(float volume) {
    // Written as a negated test because every comparison with NaN is false, so NaN lands here too.
    if (!(volume > 0.0f)) return 0.0f;
    return volume > 1.0f ? 1.0f : volume;
}

// Rounded to the mixer's steps of 0 to 128: 0.3 gives 38.4 and so 38.
int toMixVolume(float volume) { return static_cast<int>(std::lround(clampVolume(volume) * MIX_MAX_VOLUME)); }

}  // namespace

MixerAudioPlayer& MixerAudioPlayer::shared() {
    static MixerAudioPlayer s_player;
    return s_player;
}

AudioPlayer* platformAudioPlayer() { return &MixerAudioPlayer::shared(); }

bool MixerAudioPlayer::open() {
    // A failed attempt is remembered as well: later calls return false at once until close()
    // clears the mark.
    if (m_bTriedOpen) return m_bOpen;
    m_bTriedOpen = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logPrint(LogPriority::Warn, kDefaultLogTag, "No audio device (%s); sound is off", SDL_GetError());
        return false;
    }
    // Float: the mixer's sum keeps what goes over full scale for the limiter to bring back.
    MixOutput::inst().beforeOpen();
    if (Mix_OpenAudio(44100, AUDIO_F32SYS, 2, 1024) != 0) {
        MixOutput::inst().openFailed();
        logPrint(LogPriority::Warn, kDefaultLogTag, "No audio device (%s); sound is off", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_Init(MIX_INIT_OGG);  // decoders also load on demand; this only warms them up
    Mix_AllocateChannels(kChannels);
    // Keeps the lowest channels out of the mixer's own search for a free one, so an effect does
    // not land on them.
    Mix_ReserveChannels(kReservedMusicChannels);
    Mix_VolumeMusic(toMixVolume(m_fMusicVolume));
    MixOutput::inst().attach();
    m_bOpen = true;
    // Names seen while silent were only checked for existence: load them
    // when next played.
    for (Effect& effect : m_vEffects)
        if (!effect.pChunk) effect.bTried = false;
    return true;
}

void MixerAudioPlayer::close() {
    // Must run while m_bOpen is still true: channelOfEffect() finds nothing afterwards, and the
    // music has to be freed before the mixer closes.
    unloadAll();
    if (m_bOpen) {
        MixOutput::inst().detach();
        Mix_CloseAudio();
        MixOutput::inst().closed();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    m_bOpen = false;
    m_bTriedOpen = false;
}

void MixerAudioPlayer::reportMissing(const std::string& name, const char* what) {
    // unloadAll() empties this set, so a name still missing after that is logged once more.
    if (!m_sReported.insert(name).second) return;
    if (what)
        logPrint(LogPriority::Warn, kDefaultLogTag, "Sound %s could not be loaded: %s", name.c_str(), what);
    else
        logPrint(LogPriority::Warn, kDefaultLogTag, "Sound not found: %s", name.c_str());
}

SoundId MixerAudioPlayer::effectId(const std::string& name) {
    auto [it, added] = m_effectIds.try_emplace(name);
    if (added) {
        m_vEffects.push_back(Effect{name});
        // The size is taken after the push: the first name gets 1, and 0 stays free to mean no
        // sound. Entries are never removed, so an id keeps its meaning, but a new name may move
        // the list and with it any pointer slotOf() gave.
        it->second = SoundId{static_cast<std::uint32_t>(m_vEffects.size())};
    }
    return it->second;
}

MixerAudioPlayer::Effect* MixerAudioPlayer::slotOf(SoundId id) {
    QE_ASSERT(id.value <= m_vEffects.size(), "a sound id this player did not give");
    if (!id || id.value > m_vEffects.size()) return nullptr;
    return &m_vEffects[id.value - 1];
}

Mix_Chunk* MixerAudioPlayer::loadChunk(Effect& effect) {
    if (effect.bTried) return effect.pChunk;
    // Set before the outcome is known, so a failed load is not repeated on each play. open() and
    // unloadEffect() clear it to allow another try.
    effect.bTried = true;
    const std::string path = Resources::inst().fullPath(effect.strName);
    if (path.empty()) {
        reportMissing(effect.strName, nullptr);
    } else if (m_bOpen) {
        std::string error;
        effect.pChunk = SoundBank::inst().acquire(effect.strName, path, SoundBank::kEngine, error);
        if (!effect.pChunk) reportMissing(effect.strName, error.c_str());
    }
    return effect.pChunk;
}

void MixerAudioPlayer::preloadEffect(const std::string& name) { preloadEffect(effectId(name)); }

void MixerAudioPlayer::preloadEffect(SoundId id) {
    if (Effect* slot = slotOf(id)) loadChunk(*slot);
}

void MixerAudioPlayer::unloadEffect(const std::string& name) {
    auto it = m_effectIds.find(name);
    if (it == m_effectIds.end()) return;
    Effect& slot = m_vEffects[it->second.value - 1];
    if (Mix_Chunk* chunk = slot.pChunk) {
        // The copies started here stop; the host may still hold the sound.
        for (int channel = 0; channel < kChannels; ++channel) {
            // Finished copies are cleared too, so that no channel keeps a pointer to a chunk this
            // player has released. The lookup comes before the id is wiped because it needs that
            // id to tell whether the channel still plays our copy.
            if (m_pChannelChunk[channel] != chunk) continue;
            if (channelOfEffect(m_uChannelId[channel]) == channel) Mix_HaltChannel(channel);
            m_pChannelChunk[channel] = nullptr;
            m_uChannelId[channel] = 0;
        }
        SoundBank::inst().release(name, SoundBank::kEngine);
    }
    // The id stays; the next play loads the sound again.
    slot.pChunk = nullptr;
    slot.bTried = false;
}

unsigned int MixerAudioPlayer::playEffect(const std::string& name, bool loop) {
    return playEffect(effectId(name), loop);
}

unsigned int MixerAudioPlayer::playEffect(SoundId sound, bool loop) {
    // Noted before anything can fail: the last name and the play count tell what was asked for,
    // even when silent or dropped.
    m_lastEffect = sound;
    ++m_iEffectPlays;
    Effect* slot = slotOf(sound);
    Mix_Chunk* chunk = slot ? loadChunk(*slot) : nullptr;
    if (!m_bOpen || !chunk) return 0;
    const int channel = EffectVoices::inst().play(chunk, loop ? -1 : 0);
    if (channel < 0) return 0;  // every effect channel busy: this one is dropped
    const unsigned int id = m_uNextId++;
    // 0 is the answer for "not played", so the count skips it when it wraps: after 4294967295
    // comes 1.
    if (m_uNextId == 0) m_uNextId = 1;
    // Overwrites the id of the copy that had this channel before, which from here on counts as
    // stopped.
    m_uChannelId[channel] = id;
    m_pChannelChunk[channel] = chunk;
    m_ullChannelStart[channel] = EffectVoices::inst().startOf(channel);
    return id;
}

const std::string& MixerAudioPlayer::lastEffectName() const {
    static const std::string s_none;
    return m_lastEffect && m_lastEffect.value <= m_vEffects.size() ? m_vEffects[m_lastEffect.value - 1].strName
                                                                   : s_none;
}

int MixerAudioPlayer::channelOfEffect(unsigned int id) const {
    // 0 also marks a cleared channel, so it must not reach the search, where it would match one.
    if (id == 0 || !m_bOpen) return -1;
    for (int channel = 0; channel < kChannels; ++channel) {
        if (m_uChannelId[channel] != id) continue;
        // The channel may since have finished, or been taken by someone else
        // (the host plays the same sounds: the start tells the copies apart).
        return m_ullChannelStart[channel] != 0 && EffectVoices::inst().startOf(channel) == m_ullChannelStart[channel]
                   ? channel
                   : -1;
    }
    return -1;
}

bool MixerAudioPlayer::isEffectPlaying(unsigned int id) const { return channelOfEffect(id) >= 0; }

void MixerAudioPlayer::stopEffect(unsigned int id) {
    const int channel = channelOfEffect(id);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    m_uChannelId[channel] = 0;
    m_pChannelChunk[channel] = nullptr;
}

void MixerAudioPlayer::stopAllEffects() {
    for (int channel = 0; channel < kChannels; ++channel) {
        // Halted one by one, not with the mixer's -1 for all channels, which would also cut off
        // sounds the host started.
        const int playing = channelOfEffect(m_uChannelId[channel]);
        if (playing >= 0) Mix_HaltChannel(playing);
        m_uChannelId[channel] = 0;
        m_pChannelChunk[channel] = nullptr;
    }
}

void MixerAudioPlayer::setEffectsVolume(float volume) { SoundBank::inst().setVolume(clampVolume(volume)); }

float MixerAudioPlayer::effectsVolume() const { return SoundBank::inst().volume(); }

void MixerAudioPlayer::setMusicVolumeListener(std::function<void(float)> listener) {
    m_musicVolumeListener = std::move(listener);
}

bool MixerAudioPlayer::loadMusic(const std::string& name) {
    // Already loaded, or silent with the file known to exist. A name that was reported goes
    // through the lookup again, so a missing piece fails each time and is not taken for the
    // current one.
    if (name == m_strMusicName && (m_pMusic || !m_bOpen) && !m_sReported.count(name)) return true;
    freeMusic();
    m_strMusicName = name;
    const std::string path = Resources::inst().fullPath(name);
    if (path.empty()) {
        reportMissing(name, nullptr);
        return false;
    }
    // Without a device, finding the file is enough. Once one is open, the next call with this name
    // sees no loaded music and loads it.
    if (!m_bOpen) return true;
    m_pMusic = Mix_LoadMUS(path.c_str());
    if (!m_pMusic) reportMissing(name, Mix_GetError());
    return m_pMusic != nullptr;
}

void MixerAudioPlayer::freeMusic() {
    if (m_pMusic) Mix_FreeMusic(m_pMusic);  // halts it if it is the one playing
    m_pMusic = nullptr;
    m_bMusicActive = false;
    m_bMusicPaused = false;
}

void MixerAudioPlayer::preloadBackgroundMusic(const std::string& name) { loadMusic(name); }

void MixerAudioPlayer::playBackgroundMusic(const std::string& name, bool loop) {
    // Cleared first, so a piece that cannot be loaded or started leaves the music inactive.
    m_bMusicPaused = false;
    m_bMusicActive = false;
    if (!loadMusic(name)) return;
    m_bMusicLoop = loop;
    if (m_bOpen) {
        Mix_VolumeMusic(toMixVolume(m_fMusicVolume));
        // 0 loops plays the piece once; -1 repeats it for ever.
        if (Mix_PlayMusic(m_pMusic, loop ? -1 : 0) != 0) {
            logPrint(LogPriority::Warn, kDefaultLogTag, "Music %s could not be played: %s", name.c_str(),
                     Mix_GetError());
            return;
        }
    }
    // Also reached without a device, where this flag alone says that music is playing.
    m_bMusicActive = true;
}

void MixerAudioPlayer::stopBackgroundMusic(bool releaseData) {
    if (m_bOpen && m_bMusicActive) Mix_HaltMusic();
    m_bMusicActive = false;
    m_bMusicPaused = false;
    // Otherwise the piece and its name are kept, and playing it again does not read the file.
    if (releaseData) {
        freeMusic();
        m_strMusicName.clear();
    }
}

void MixerAudioPlayer::pauseBackgroundMusic() {
    // A piece that has ended or is already paused is left alone, so resuming cannot bring back one
    // that is over.
    if (!isBackgroundMusicPlaying()) return;
    if (m_bOpen) Mix_PauseMusic();
    m_bMusicPaused = true;
}

void MixerAudioPlayer::resumeBackgroundMusic() {
    if (!m_bMusicActive || !m_bMusicPaused) return;
    if (m_bOpen) Mix_ResumeMusic();
    m_bMusicPaused = false;
}

void MixerAudioPlayer::rewindBackgroundMusic() {
    if (!m_bMusicActive || !m_bOpen || !m_pMusic) return;
    if (Mix_PlayingMusic()) {
        Mix_RewindMusic();  // keeps a paused piece paused
    } else if (Mix_PlayMusic(m_pMusic, m_bMusicLoop ? -1 : 0) == 0) {
        m_bMusicPaused = false;  // a piece played once had ended: start it again
    }
}

bool MixerAudioPlayer::isBackgroundMusicPlaying() const {
    // The paused flag is asked first because the mixer counts a paused piece as playing.
    if (!m_bMusicActive || m_bMusicPaused) return false;
    // Silent, the piece never ends; with a device, one played once does.
    return !m_bOpen || Mix_PlayingMusic() != 0;
}

void MixerAudioPlayer::setBackgroundMusicVolume(float volume) {
    m_fMusicVolume = clampVolume(volume);
    if (m_bOpen) Mix_VolumeMusic(toMixVolume(m_fMusicVolume));
    // The listener gets the clamped value, with or without a device: 1.5 arrives as 1.
    if (m_musicVolumeListener) m_musicVolumeListener(m_fMusicVolume);
}

void MixerAudioPlayer::unloadAll() {
    // The channels are halted and their chunk pointers cleared before the bank gives up the sounds
    // they point to.
    stopAllEffects();
    SoundBank::inst().releaseAll(SoundBank::kEngine);
    // The ids stay valid: each sound is loaded again when next played.
    for (Effect& effect : m_vEffects) effect = Effect{std::move(effect.strName)};
    freeMusic();
    m_strMusicName.clear();
    m_sReported.clear();
}

}  // namespace qe
