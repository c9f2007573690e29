#pragma once
// Every short sound started on the mixer goes through here: the engine's
// AudioPlayer and the desktop host's sounds share one SDL_mixer device and
// play the same names (a tag pluck comes from either), so the rule for how
// many copies of one sound may sound together lives in one place.
//
// A name is decoded once for both (SoundBank), so its copies are told by
// their decoded sound and a start compares no names.
//
// At most kMaxCopies copies of a name play at once: a further one halts the
// oldest (newest wins). Each new copy also turns the copies of that name
// still sounding down by kOlderCopyDb, so a fast run of the same pluck
// reads as separate notes and does not sum into a buzz. Main thread only.

#include <string>

struct Mix_Chunk;

namespace qe {

class EffectVoices {
public:
    static constexpr int kMaxCopies = 3;
    static constexpr float kOlderCopyDb = -6.0f;
    static constexpr int kChannels = 32;  // what the engine allocates

    static EffectVoices& inst();

    // Plays chunk (a sound of the SoundBank) on a free effects channel
    // (never one kept back for the music), loops as Mix_PlayChannel takes
    // them. Returns the channel, or -1 when none is free or the mixer refused.
    int play(Mix_Chunk* chunk, int loops);
    // Copies of the named sound sounding now, through either player.
    int playing(const std::string& name) const;
    // Which start the channel still sounds (play counts them from 1), 0 when
    // it sounds nothing started here: a player that shares its sounds with
    // another tells its own copies by this.
    unsigned long long startOf(int channel) const;
    // Forgets every voice of this chunk (it is about to be freed).
    void forget(Mix_Chunk* chunk);

private:
    struct Voice {
        Mix_Chunk* pChunk = nullptr;
        unsigned long long ullStarted = 0;  // order of starting, oldest lowest
    };
    EffectVoices() = default;
    bool sounding(int channel) const;
    int copiesOf(const Mix_Chunk* chunk) const;

    Voice m_voices[kChannels];
    unsigned long long m_ullStarts = 0;
};

}  // namespace qe
