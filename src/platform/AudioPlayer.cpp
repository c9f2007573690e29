/*
 * Plays sound effects and one piece of background music through SDL_mixer, and keeps its state
 * consistent when no audio device could be opened. Effects are loaded by name into a cache,
 * started by EffectVoices on a mixer channel, and from then on addressed by an id that two
 * per-channel tables tie to that channel and its chunk. Music has a single slot, whose active and
 * paused flags are tracked even in silence. close frees chunks and music before it shuts the mixer
 * down, after which open may be tried again.
 */
#include "engine/AudioPlayer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

#include "platform/EffectVoices.h"
#include "engine/Log.h"
#include "platform/MixOutput.h"
#include "engine/Resources.h"

namespace qe {

namespace {

// 0 .. 1; NaN and anything below 0 is silence.
float clampVolume(float volume) {
    // Comparisons with NaN are false, so the negated test catches it; volume <= 0.0f would let it
    // through.
    if (!(volume > 0.0f)) return 0.0f;
    return volume > 1.0f ? 1.0f : volume;
}

// Rounds to the mixer's integer scale, so 0.5 becomes 64 of 128. Clamping first matters because
// SDL_mixer takes a negative volume as a query and changes nothing.
int toMixVolume(float volume) { return static_cast<int>(std::lround(clampVolume(volume) * MIX_MAX_VOLUME)); }

}  // namespace

AudioPlayer* AudioPlayer::inst() {
    static AudioPlayer s_player;
    return &s_player;
}

bool AudioPlayer::open() {
    if (m_bTriedOpen) return m_bOpen;
    // Set before the attempt, so a failed one is remembered too: later calls return false at once,
    // without another warning, until close clears the flag.
    m_bTriedOpen = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logPrint(LogPriority::Warn, kDefaultLogTag, "No audio device (%s); sound is off", SDL_GetError());
        return false;
    }
    // Float: the mixer's sum keeps what goes over full scale for the limiter to bring back.
    if (Mix_OpenAudio(44100, AUDIO_F32SYS, 2, 1024) != 0) {
        logPrint(LogPriority::Warn, kDefaultLogTag, "No audio device (%s); sound is off", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_Init(MIX_INIT_OGG);  // decoders also load on demand; this only warms them up
    Mix_AllocateChannels(kChannels);
    // Mix_PlayChannel(-1) skips reserved channels, and EffectVoices starts its own search just
    // past them.
    Mix_ReserveChannels(kReservedMusicChannels);
    // Applies a volume that may have been set while silent, when it was only stored.
    Mix_VolumeMusic(toMixVolume(m_fMusicVolume));
    MixOutput::inst().attach();
    m_bOpen = true;
    // Names seen while silent were only checked for existence: load them now.
    for (auto it = m_effects.begin(); it != m_effects.end();)
        it = it->second ? std::next(it) : m_effects.erase(it);
    return true;
}

void AudioPlayer::close() {
    // Chunks and music have to go while the mixer is still open; the steps below then undo open in
    // reverse order.
    unloadAll();
    if (m_bOpen) {
        MixOutput::inst().detach();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    m_bOpen = false;
    m_bTriedOpen = false;
}

void AudioPlayer::reportMissing(const std::string& name, const char* what) {
    // insert reports false for a name already in the set, so each name is logged once until
    // unloadAll empties it. loadMusic also reads this set to tell a failed name from a good one.
    if (!m_sReported.insert(name).second) return;
    if (what)
        logPrint(LogPriority::Warn, kDefaultLogTag, "Sound %s could not be loaded: %s", name.c_str(), what);
    else
        logPrint(LogPriority::Warn, kDefaultLogTag, "Sound not found: %s", name.c_str());
}

Mix_Chunk* AudioPlayer::loadChunk(const std::string& name) {
    if (auto it = m_effects.find(name); it != m_effects.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    const std::string path = Resources::inst().fullPath(name);
    if (path.empty()) {
        reportMissing(name, nullptr);
    } else if (m_bOpen) {
        chunk = Mix_LoadWAV(path.c_str());
        if (chunk)
            Mix_VolumeChunk(chunk, toMixVolume(m_fEffectsVolume));
        else
            reportMissing(name, Mix_GetError());
    }
    // A failure is cached as null as well, so playing a bad name repeatedly does not go back to
    // the disk. unloadEffect, unloadAll or a successful open drops the entry and allows a new try.
    m_effects[name] = chunk;
    return chunk;
}

void AudioPlayer::preloadEffect(const std::string& name) { loadChunk(name); }

void AudioPlayer::unloadEffect(const std::string& name) {
    auto it = m_effects.find(name);
    if (it == m_effects.end()) return;
    if (Mix_Chunk* chunk = it->second) {
        for (int channel = 0; channel < kChannels; ++channel) {
            // Both tables and EffectVoices must forget the chunk before it is freed: a later chunk
            // could get the same address, and an old id would then seem to be playing it.
            if (m_pChannelChunk[channel] != chunk) continue;
            m_pChannelChunk[channel] = nullptr;
            m_uChannelId[channel] = 0;
        }
        EffectVoices::inst().forget(chunk);
        Mix_FreeChunk(chunk);  // halts every channel still playing it
    }
    m_effects.erase(it);
}

unsigned int AudioPlayer::playEffect(const std::string& name, bool loop) {
    m_strLastEffect = name;
    ++m_iEffectPlays;
    Mix_Chunk* chunk = loadChunk(name);
    if (!m_bOpen || !chunk) return 0;
    const int channel = EffectVoices::inst().play(name, chunk, loop ? -1 : 0);
    if (channel < 0) return 0;  // every effect channel busy: this one is dropped
    const unsigned int id = m_uNextId++;
    // 0 means "no sound" to callers and marks an empty table slot, so the counter steps over it
    // when it wraps.
    if (m_uNextId == 0) m_uNextId = 1;
    m_uChannelId[channel] = id;
    m_pChannelChunk[channel] = chunk;
    return id;
}

int AudioPlayer::channelOfEffect(unsigned int id) const {
    if (id == 0 || !m_bOpen) return -1;
    for (int channel = 0; channel < kChannels; ++channel) {
        if (m_uChannelId[channel] != id) continue;
        // The channel may since have finished, or been taken by someone else.
        return Mix_Playing(channel) && Mix_GetChunk(channel) == m_pChannelChunk[channel] ? channel : -1;
    }
    return -1;
}

bool AudioPlayer::isEffectPlaying(unsigned int id) const { return channelOfEffect(id) >= 0; }

void AudioPlayer::stopEffect(unsigned int id) {
    const int channel = channelOfEffect(id);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    m_uChannelId[channel] = 0;
    m_pChannelChunk[channel] = nullptr;
}

void AudioPlayer::stopAllEffects() {
    for (int channel = 0; channel < kChannels; ++channel) {
        // An empty slot holds id 0, which channelOfEffect turns into -1. A channel that someone
        // else has since taken with another chunk also gives -1, so it is not halted.
        const int playing = channelOfEffect(m_uChannelId[channel]);
        if (playing >= 0) Mix_HaltChannel(playing);
        m_uChannelId[channel] = 0;
        m_pChannelChunk[channel] = nullptr;
    }
}

void AudioPlayer::setEffectsVolume(float volume) {
    m_fEffectsVolume = clampVolume(volume);
    if (!m_bOpen) return;
    // Per chunk, so the host's own channels keep their volumes.
    const int mixVolume = toMixVolume(m_fEffectsVolume);
    for (auto& [name, chunk] : m_effects)
        if (chunk) Mix_VolumeChunk(chunk, mixVolume);
}

bool AudioPlayer::loadMusic(const std::string& name) {
    // The same name needs no work if its music is loaded, or if there is no device to load it for.
    // A name already reported goes through the full path again, so a missing file keeps returning
    // false in silence, too. After a silent start the null m_pMusic makes the first call with a
    // device really load the file.
    if (name == m_strMusicName && (m_pMusic || !m_bOpen) && !m_sReported.count(name)) return true;
    freeMusic();
    m_strMusicName = name;
    const std::string path = Resources::inst().fullPath(name);
    if (path.empty()) {
        reportMissing(name, nullptr);
        return false;
    }
    // Silent, finding the file counts as success, so playBackgroundMusic can still mark the piece
    // active.
    if (!m_bOpen) return true;
    m_pMusic = Mix_LoadMUS(path.c_str());
    if (!m_pMusic) reportMissing(name, Mix_GetError());
    return m_pMusic != nullptr;
}

void AudioPlayer::freeMusic() {
    if (m_pMusic) Mix_FreeMusic(m_pMusic);  // halts it if it is the one playing
    // m_strMusicName is left alone here: loadMusic replaces it, while the other callers clear it
    // themselves.
    m_pMusic = nullptr;
    m_bMusicActive = false;
    m_bMusicPaused = false;
}

void AudioPlayer::preloadBackgroundMusic(const std::string& name) { loadMusic(name); }

void AudioPlayer::playBackgroundMusic(const std::string& name, bool loop) {
    // Cleared up front because loadMusic may return early without touching the flags; if
    // Mix_PlayMusic then fails, the piece correctly counts as inactive.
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
    m_bMusicActive = true;
}

void AudioPlayer::stopBackgroundMusic(bool releaseData) {
    if (m_bOpen && m_bMusicActive) Mix_HaltMusic();
    m_bMusicActive = false;
    m_bMusicPaused = false;
    // Without releaseData the piece stays loaded under its name, and playing it again skips the
    // disk.
    if (releaseData) {
        freeMusic();
        m_strMusicName.clear();
    }
}

void AudioPlayer::pauseBackgroundMusic() {
    // A piece that has run out is not playing, so it cannot be marked paused and later "resumed".
    if (!isBackgroundMusicPlaying()) return;
    if (m_bOpen) Mix_PauseMusic();
    m_bMusicPaused = true;
}

void AudioPlayer::resumeBackgroundMusic() {
    if (!m_bMusicActive || !m_bMusicPaused) return;
    if (m_bOpen) Mix_ResumeMusic();
    m_bMusicPaused = false;
}

void AudioPlayer::rewindBackgroundMusic() {
    if (!m_bMusicActive || !m_bOpen || !m_pMusic) return;
    // Mix_PlayingMusic is also nonzero for paused music, so the other branch is reached only once
    // the piece has ended.
    if (Mix_PlayingMusic()) {
        Mix_RewindMusic();  // keeps a paused piece paused
    } else if (Mix_PlayMusic(m_pMusic, m_bMusicLoop ? -1 : 0) == 0) {
        m_bMusicPaused = false;  // a piece played once had ended: start it again
    }
}

bool AudioPlayer::isBackgroundMusicPlaying() const {
    if (!m_bMusicActive || m_bMusicPaused) return false;
    // Silent, the piece never ends; with a device, one played once does.
    return !m_bOpen || Mix_PlayingMusic() != 0;
}

void AudioPlayer::setBackgroundMusicVolume(float volume) {
    m_fMusicVolume = clampVolume(volume);
    if (m_bOpen) Mix_VolumeMusic(toMixVolume(m_fMusicVolume));
}

void AudioPlayer::unloadAll() {
    // Must come first, while the chunks compared in channelOfEffect still exist.
    stopAllEffects();
    for (auto& [name, chunk] : m_effects) {
        if (!chunk) continue;
        EffectVoices::inst().forget(chunk);
        Mix_FreeChunk(chunk);
    }
    m_effects.clear();
    freeMusic();
    m_strMusicName.clear();
    m_sReported.clear();
}

}  // namespace qe
