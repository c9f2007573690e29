/*
 * Chooses the mixer channel for each new effect and limits how many copies of one chunk sound
 * together. A table holds, per channel, the chunk started there and a rising start number; entries
 * are not cleared when a sound ends, so they are checked against the mixer before use. play stops
 * the oldest copy at the limit, turns the remaining ones down and starts the new one at full
 * channel volume. forget has to be called before a chunk is freed.
 */
#include "platform/EffectVoices.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/AudioPlayer.h"
#include "engine/Maths.h"
#include "platform/SoundBank.h"

namespace qe {

static_assert(EffectVoices::kChannels == AudioPlayer::kChannels, "one table per mixer channel");

EffectVoices& EffectVoices::inst() {
    static EffectVoices s_voices;
    return s_voices;
}

bool EffectVoices::sounding(int channel) const {
    const Voice& voice = m_voices[channel];
    // The channel may have ended, or been restarted by someone who does not come through here.
    return voice.pChunk && Mix_Playing(channel) && Mix_GetChunk(channel) == voice.pChunk;
}

int EffectVoices::copiesOf(const Mix_Chunk* chunk) const {
    int count = 0;
    for (int channel = 0; channel < kChannels; ++channel)
        if (sounding(channel) && m_voices[channel].pChunk == chunk) ++count;
    return count;
}

int EffectVoices::playing(const std::string& name) const {
    const Mix_Chunk* chunk = SoundBank::inst().find(name);
    return chunk ? copiesOf(chunk) : 0;
}

int EffectVoices::play(Mix_Chunk* chunk, int loops) {
    if (!chunk) return -1;
    // Mix_AllocateChannels(-1) only asks for the current count; the minimum keeps the index inside
    // the table.
    const int channels = std::min(kChannels, Mix_AllocateChannels(-1));
    int oldest = -1, copies = 0;
    for (int channel = 0; channel < channels; ++channel) {
        if (!sounding(channel) || m_voices[channel].pChunk != chunk) continue;
        ++copies;
        if (oldest < 0 || m_voices[channel].ullStarted < m_voices[oldest].ullStarted) oldest = channel;
    }
    // Halting comes before the search for a free channel, so the new copy can take the place of
    // the one it ends.
    if (copies >= kMaxCopies) {
        Mix_HaltChannel(oldest);
        m_voices[oldest] = Voice();
    }
    // The first free channel past the music's, as Mix_PlayChannel(-1) would pick, but chosen
    // here so its volume is set before the sound starts.
    int free = -1;
    for (int channel = AudioPlayer::kReservedMusicChannels; channel < channels && free < 0; ++channel)
        if (!Mix_Playing(channel)) free = channel;
    if (free < 0) return -1;
    // Decibels to an amplitude ratio on the mixer's scale, worked out once; -6 dB, for instance,
    // would give 64 of 128.
    static const int kOlderVolume =
        static_cast<int>(std::lround(MIX_MAX_VOLUME * qe::maths::pow(10.0f, kOlderCopyDb / 20.0f)));
    for (int channel = 0; channel < channels; ++channel) {
        if (channel == free || !sounding(channel) || m_voices[channel].pChunk != chunk) continue;
        // Scales the channel's current volume, so the cut adds up with each newer copy: at a
        // factor of 64/128 a copy goes from 128 to 64, then 32.
        Mix_Volume(channel, Mix_Volume(channel, -1) * kOlderVolume / MIX_MAX_VOLUME);
    }
    Mix_Volume(free, MIX_MAX_VOLUME);  // a channel keeps the volume a turned-down copy left
    if (Mix_PlayChannel(free, chunk, loops) < 0) return -1;
    // A smaller number means an earlier start, which is how the loop above finds the oldest copy.
    m_voices[free] = Voice{chunk, ++m_ullStarts};
    return free;
}

unsigned long long EffectVoices::startOf(int channel) const {
    if (channel < 0 || channel >= kChannels || !sounding(channel)) return 0;
    return m_voices[channel].ullStarted;
}

void EffectVoices::forget(Mix_Chunk* chunk) {
    // Otherwise a new chunk at the same address could be taken for the old one.
    for (Voice& voice : m_voices)
        if (voice.pChunk == chunk) voice = Voice();
}

}  // namespace qe
