#pragma once
// Copies of one texture with a colour and opacity already multiplied in
// (and enlarged, where it is drawn enlarged),
// for the software renderer: there a colour-modulated blit costs several
// times a plain one, and a few colours (a sheet's enemies, the background's
// level colour, the HUD at rest) are drawn frame after frame. A colour gets
// its copy only once it has been asked for in a few frames running, so a
// colour that changes every frame (a fade, a flash) never makes one.

#include <array>

#include "engine/Geometry.h"
#include "engine/NativeHandles.h"

namespace qe {

class TintCache {
public:
    static constexpr int kCopies = 4;
    // Frames in a row a colour must be asked for before it is worth a copy.
    static constexpr int kFramesBeforeCopy = 3;

    // overBlack: the copy is the texture already drawn over opaque black,
    // to be copied without blending where nothing lies below but the
    // cleared frame.
    // scale: the copy is this many times the texture's size, for a
    // texture drawn enlarged by a whole factor (the enemies' sheet).
    struct Key {
        Color4B color;
        bool overBlack = false;
        int scale = 1;
    };

    TintCache() = default;
    TintCache(const TintCache&) = delete;
    TintCache& operator=(const TintCache&) = delete;
    ~TintCache() { clear(); }

    // The copy for key, or null. frame is the renderer's frame number.
    NativeTexture* find(const Key& key, unsigned frame);
    // After a miss: whether key has now been asked for long enough that a
    // copy should be made and added.
    bool wantsCopy(const Key& key, unsigned frame);
    // Takes ownership of copy; the least recently used copy makes room.
    // room: how many copies this texture may keep (at most kCopies), fewer
    // for a large one, whose every copy is megabytes.
    void add(const Key& key, NativeTexture* copy, unsigned frame, int room = kCopies);
    // Destroys every copy (the texture changed or is going).
    void clear();
    // Forgets the copies without destroying them: their renderer has gone
    // and freed them itself.
    void abandon();
    int size() const;

private:
    struct Entry {
        Key key;
        NativeTexture* copy = nullptr;
        unsigned lastUsed = 0;
    };
    // Colours without a copy yet, with the frames in a row they were seen.
    struct Candidate {
        Key key;
        unsigned lastFrame = 0;
        int frames = 0;  // 0: a free slot
    };
    std::array<Entry, kCopies> m_entries{};
    std::array<Candidate, 2 * kCopies> m_candidates{};
};

}  // namespace qe
