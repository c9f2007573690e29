/*
 * Ramps the volume of a mixer channel up from silence when a layer starts on it. fadeInChannel
 * fills the channel's slot in s_fades and registers rampEffect, which SDL_mixer then calls with
 * each buffer of that channel. The effect passes the buffer to applyFadeIn in the device's sample
 * format, and framesDone carries the ramp from one buffer to the next.
 */
#include "host/LayerFadeIn.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <array>

#include "engine/AudioPlayer.h"

namespace qhost {

namespace {

template <typename Sample>
void ramp(FadeIn& fade, Sample* samples, int frames, int channels) {
    for (int f = 0; f < frames && fade.framesDone < fade.length; ++f, ++fade.framesDone) {
        // The first frame gets gain 0; with a length of 220, frame 110 gets 0.5. The loop ends
        // before gain 1, so later samples stay untouched.
        const float gain = static_cast<float>(fade.framesDone) / static_cast<float>(fade.length);
        for (int c = 0; c < channels; ++c) {
            Sample& s = samples[f * channels + c];
            s = static_cast<Sample>(static_cast<float>(s) * gain);
        }
    }
}

// One ramp per music channel, with the device's sample layout; set before
// its effect is registered, then read and moved on by the mixer's thread.
struct ChannelFade {
    FadeIn fade;
    Uint16 format = 0;
    int channels = 0;
};
// Static storage, because the mixer keeps a pointer to the slot after fadeInChannel returns.
std::array<ChannelFade, qe::AudioPlayer::kReservedMusicChannels> s_fades;

void rampEffect(int, void* stream, int bytes, void* data) {
    auto* state = static_cast<ChannelFade*>(data);
    if (state->fade.framesDone >= state->fade.length || state->channels <= 0) return;
    if (state->format == AUDIO_F32SYS) {
        // Bytes to frames: 4096 bytes of stereo float are 4096 / 4 / 2 = 512 frames.
        const int frames = bytes / static_cast<int>(sizeof(float)) / state->channels;
        applyFadeIn(state->fade, static_cast<float*>(stream), frames, state->channels);
    } else if (state->format == AUDIO_S16SYS) {
        const int frames = bytes / static_cast<int>(sizeof(std::int16_t)) / state->channels;
        applyFadeIn(state->fade, static_cast<std::int16_t*>(stream), frames, state->channels);
    }
}

}  // namespace

void applyFadeIn(FadeIn& fade, float* samples, int frames, int channels) { ramp(fade, samples, frames, channels); }

void applyFadeIn(FadeIn& fade, std::int16_t* samples, int frames, int channels) {
    ramp(fade, samples, frames, channels);
}

bool fadeInChannel(int channel) {
    if (channel < 0 || channel >= static_cast<int>(s_fades.size())) return false;
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) == 0) return false;
    if (format != AUDIO_F32SYS && format != AUDIO_S16SYS) return false;
    // One ramp at a time: a start that failed may have left the last one on.
    Mix_UnregisterEffect(channel, rampEffect);
    ChannelFade& state = s_fades[static_cast<std::size_t>(channel)];
    state.format = format;
    state.channels = channels;
    state.fade.framesDone = 0;
    // At 44100 Hz this is 220 frames, the fraction being cut off.
    state.fade.length = static_cast<int>(static_cast<float>(frequency) * kFadeInSeconds);
    return Mix_RegisterEffect(channel, rampEffect, nullptr, &state) != 0;
}

}  // namespace qhost
