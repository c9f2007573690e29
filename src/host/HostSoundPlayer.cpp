#include "host/HostSoundPlayer.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/EffectVoices.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "host/HostLog.h"
#include "host/MixerDevice.h"

namespace qhost {
namespace {

int volumeOf(float volume) { return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)); }

}  // namespace

HostSoundPlayer::~HostSoundPlayer() { end(); }

Mix_Chunk* HostSoundPlayer::chunkFor(const std::string& name) {
    if (auto it = m_chunks.find(name); it != m_chunks.end()) return it->second;
    if (!mixerDeviceOpen() || m_sFailed.count(name)) return nullptr;

    const std::string path = qe::Resources::inst().fullPath(name);
    if (path.empty()) {
        qe::logPrint(qe::LogPriority::Warn, kHostLogTag, "Sound %s not found", name.c_str());
        m_sFailed.insert(name);
        return nullptr;
    }
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
        qe::logPrint(qe::LogPriority::Warn, kHostLogTag, "Cannot decode sound %s: %s", name.c_str(), Mix_GetError());
        m_sFailed.insert(name);
        return nullptr;
    }
    Mix_VolumeChunk(chunk, volumeOf(m_fVolume));
    m_chunks[name] = chunk;
    return chunk;
}

void HostSoundPlayer::preload(const std::string& name) { chunkFor(name); }

void HostSoundPlayer::play(const std::string& name) {
    Mix_Chunk* chunk = chunkFor(name);
    if (!chunk) return;
    if (qe::EffectVoices::inst().play(name, chunk, 0) < 0)
        qe::logPrint(qe::LogPriority::Debug, kHostLogTag, "Sound %s not played: %s", name.c_str(), Mix_GetError());
}

void HostSoundPlayer::stop(const std::string& name) {
    auto it = m_chunks.find(name);
    if (it == m_chunks.end()) return;
    const int channels = Mix_AllocateChannels(-1);
    for (int channel = 0; channel < channels; ++channel)
        if (Mix_GetChunk(channel) == it->second && Mix_Playing(channel)) Mix_HaltChannel(channel);
}

int HostSoundPlayer::playingCount(const std::string& name) const {
    auto it = m_chunks.find(name);
    if (it == m_chunks.end()) return 0;
    int count = 0;
    const int channels = Mix_AllocateChannels(-1);
    for (int channel = 0; channel < channels; ++channel)
        if (Mix_GetChunk(channel) == it->second && Mix_Playing(channel)) ++count;
    return count;
}

void HostSoundPlayer::setVolume(float volume) {
    if (std::isnan(volume)) return;
    m_fVolume = std::clamp(volume, 0.0f, 1.0f);
    for (auto& [name, chunk] : m_chunks) Mix_VolumeChunk(chunk, volumeOf(m_fVolume));
}

void HostSoundPlayer::end() {
    // Freeing a chunk stops the channels that play it.
    for (auto& [name, chunk] : m_chunks) {
        qe::EffectVoices::inst().forget(chunk);
        Mix_FreeChunk(chunk);
    }
    m_chunks.clear();
    m_sFailed.clear();
}

}  // namespace qhost
