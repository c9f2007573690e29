/*
 * Plays effects by name: chunkFor() gets the decoded chunk from m_chunks or the SoundBank,
 * EffectVoices gives the channel, and m_started notes which copy began there. stop(),
 * playingCount() and end() count or halt a channel only after ownCopy() has matched its start
 * stamp. The chunks are held in the bank under kHost and given back together in end().
 */
#include "host/HostSoundPlayer.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "host/HostLog.h"
#include "host/MixerDevice.h"
#include "platform/EffectVoices.h"
#include "platform/SoundBank.h"

namespace qhost {
HostSoundPlayer::~HostSoundPlayer() { end(); }

Mix_Chunk* HostSoundPlayer::chunkFor(const std::string& name) {
    if (auto it = m_chunks.find(name); it != m_chunks.end()) return it->second;
    // A closed device is not noted as a failure, so the name is tried again once a device is open.
    // A failed name stays skipped until end().
    if (!mixerDeviceOpen() || m_sFailed.count(name)) return nullptr;

    const std::string path = qe::Resources::inst().fullPath(name);
    if (path.empty()) {
        qe::logPrint(qe::LogPriority::Warn, kHostLogTag, "Sound %s not found", name.c_str());
        m_sFailed.insert(name);
        return nullptr;
    }
    std::string error;
    Mix_Chunk* chunk = qe::SoundBank::inst().acquire(name, path, qe::SoundBank::kHost, error);
    if (!chunk) {
        qe::logPrint(qe::LogPriority::Warn, kHostLogTag, "Cannot decode sound %s: %s", name.c_str(), error.c_str());
        m_sFailed.insert(name);
        return nullptr;
    }
    m_chunks[name] = chunk;
    return chunk;
}

void HostSoundPlayer::preload(const std::string& name) { chunkFor(name); }

void HostSoundPlayer::play(const std::string& name) {
    Mix_Chunk* chunk = chunkFor(name);
    if (!chunk) return;
    const int channel = qe::EffectVoices::inst().play(chunk, 0);
    if (channel < 0) {
        qe::logPrint(qe::LogPriority::Debug, kHostLogTag, "Sound %s not played: %s", name.c_str(), Mix_GetError());
        return;
    }
    // Replaces the channel's earlier entry, which a new start there has outdated.
    m_started[channel] = Copy{name, qe::EffectVoices::inst().startOf(channel)};
}

// Entries of finished copies stay in m_started, so the stamp decides. A copy noted on channel 9
// with stamp 41 is no longer ours when startOf(9) returns 57.
bool HostSoundPlayer::ownCopy(int channel, const std::string& name) const {
    auto it = m_started.find(channel);
    return it != m_started.end() && it->second.strName == name && it->second.ullStart != 0 &&
           qe::EffectVoices::inst().startOf(channel) == it->second.ullStart;
}

void HostSoundPlayer::stop(const std::string& name) {
    // The engine's copies of the same sound play on.
    for (const auto& [channel, copy] : m_started)
        if (ownCopy(channel, name)) Mix_HaltChannel(channel);
}

int HostSoundPlayer::playingCount(const std::string& name) const {
    int count = 0;
    for (const auto& [channel, copy] : m_started)
        if (ownCopy(channel, name)) ++count;
    return count;
}

void HostSoundPlayer::setVolume(float volume) {
    if (std::isnan(volume)) return;
    qe::SoundBank::inst().setVolume(std::clamp(volume, 0.0f, 1.0f));
}

float HostSoundPlayer::volume() const { return qe::SoundBank::inst().volume(); }

void HostSoundPlayer::end() {
    // The copies started here stop; a sound the engine still holds stays.
    for (const auto& [channel, copy] : m_started)
        if (ownCopy(channel, copy.strName)) Mix_HaltChannel(channel);
    m_started.clear();
    qe::SoundBank::inst().releaseAll(qe::SoundBank::kHost);
    m_chunks.clear();
    m_sFailed.clear();
}

}  // namespace qhost
