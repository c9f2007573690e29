/*
 * Keeps one decoded chunk per name, with a bit mask of its users rather than a count: a user that
 * acquires a name twice lets it go with one release. Acquiring sets the user's bit, releasing
 * clears it, and an empty mask leads to drop, which frees the chunk. The last volume set is kept
 * for chunks decoded later.
 */
#include "platform/SoundBank.h"

#include <SDL_mixer.h>

#include <cmath>

#include "platform/EffectVoices.h"

namespace qe {

namespace {
// A volume of 0.3 gives 38.4, rounded to 38 of the mixer's 128.
int toMixVolume(float volume) { return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)); }
}  // namespace

Mix_Chunk* decodeSoundFile(const std::string& path) {
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) return nullptr;
    Mix_Chunk* chunk = Mix_LoadWAV_RW(file, 0);
    SDL_RWclose(file);
    return chunk;
}

SoundBank& SoundBank::inst() {
    static SoundBank s_bank;
    return s_bank;
}

Mix_Chunk* SoundBank::acquire(const std::string& name, const std::string& path, User user, std::string& error) {
    // A name already held returns its chunk without looking at path, and error is left as it was.
    if (auto it = m_entries.find(name); it != m_entries.end()) {
        it->second.uUsers |= user;
        return it->second.pChunk;
    }
    Mix_Chunk* chunk = decodeSoundFile(path);
    if (!chunk) {
        error = Mix_GetError();
        return nullptr;
    }
    Mix_VolumeChunk(chunk, toMixVolume(m_fVolume));
    m_entries[name] = Entry{chunk, static_cast<unsigned>(user)};
    return chunk;
}

Mix_Chunk* SoundBank::find(const std::string& name) const {
    auto it = m_entries.find(name);
    return it == m_entries.end() ? nullptr : it->second.pChunk;
}

void SoundBank::drop(std::map<std::string, Entry>::iterator it) {
    // Must come before the free, while the pointer still names a live chunk.
    EffectVoices::inst().forget(it->second.pChunk);
    Mix_FreeChunk(it->second.pChunk);  // halts every channel still playing it
    m_entries.erase(it);
}

void SoundBank::release(const std::string& name, User user) {
    auto it = m_entries.find(name);
    if (it == m_entries.end()) return;
    it->second.uUsers &= ~static_cast<unsigned>(user);
    if (it->second.uUsers == 0) drop(it);
}

void SoundBank::releaseAll(User user) {
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        // Taken first because drop may erase it; a map's other iterators stay valid.
        auto next = std::next(it);
        it->second.uUsers &= ~static_cast<unsigned>(user);
        if (it->second.uUsers == 0) drop(it);
        it = next;
    }
}

void SoundBank::setVolume(float volume) {
    m_fVolume = volume;
    const int mixVolume = toMixVolume(m_fVolume);
    for (auto& [name, entry] : m_entries) Mix_VolumeChunk(entry.pChunk, mixVolume);
}

}  // namespace qe
