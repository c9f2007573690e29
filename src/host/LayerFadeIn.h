#pragma once
// A music layer that starts on a loud first sample (a kick on the first
// beat, or a note tail wrapped round to the loop's start) clicks when it
// comes in over silence. The mixer brings each layer up over its first few
// milliseconds instead; only the start is ramped, so the loop's own seam,
// sample-exact, is left alone.

#include <cstdint>

namespace qhost {

struct FadeIn {
    int framesDone = 0;  // sample frames ramped so far
    int length = 0;      // sample frames the ramp lasts
};

inline constexpr float kFadeInSeconds = 0.005f;

// Scales the interleaved samples of `frames` frames by the ramp where it
// has got to, and moves it on; past its length nothing changes.
void applyFadeIn(FadeIn& fade, float* samples, int frames, int channels);
void applyFadeIn(FadeIn& fade, std::int16_t* samples, int frames, int channels);

// Ramps what the mixer channel plays from now on (until it stops, which
// takes the ramp off). Call before the channel starts; false when the
// device's sample format is one the ramp does not know (the layer then
// starts as it is).
bool fadeInChannel(int channel);

}  // namespace qhost
