#pragma once
// The decoded short sounds of the one mixer device. The engine's
// AudioPlayer and the desktop host play the same names (a tag pluck comes
// from either): a name is decoded once, whoever asks first, and freed when
// the last of them lets it go. The sounds have one volume, the player's
// effects volume, whichever of them sets it. Main thread only.

#include <map>
#include <string>

struct Mix_Chunk;

namespace qe {

// Decodes a whole sound file (WAV, Ogg Vorbis) into a chunk for the mixer;
// nullptr with the mixer's reason in its error. Any thread. The file is
// closed here: SDL_mixer 2.6 leaves it open (and its SDL_RWops allocated)
// when it does not recognise the format, as for a damaged file.
Mix_Chunk* decodeSoundFile(const std::string& path);

class SoundBank {
public:
    // Who holds a sound.
    enum User : unsigned { kEngine = 1u, kHost = 2u };

    static SoundBank& inst();

    // The sound of the file at path under name, decoded on first use; the
    // device must be open. nullptr when it cannot be decoded, with the
    // mixer's reason in error.
    Mix_Chunk* acquire(const std::string& name, const std::string& path, User user, std::string& error);
    // The sound decoded under name, nullptr when none is.
    Mix_Chunk* find(const std::string& name) const;
    // user lets the sound go; it is freed (its channels halted) when no one holds it.
    void release(const std::string& name, User user);
    void releaseAll(User user);

    // 0 .. 1, already checked by the caller; applies to every sound, also
    // to the copies playing now.
    void setVolume(float volume);
    float volume() const { return m_fVolume; }

private:
    struct Entry {
        Mix_Chunk* pChunk = nullptr;
        unsigned uUsers = 0;
    };
    SoundBank() = default;
    void drop(std::map<std::string, Entry>::iterator it);

    std::map<std::string, Entry> m_entries;
    float m_fVolume = 1.0f;
};

}  // namespace qe
