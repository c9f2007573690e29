#pragma once
// Copies of one texture with a colour and opacity already multiplied in
// (and enlarged, where it is drawn enlarged: then of the sheet's frames drawn
// so, each a copy of its own, not of the whole sheet),
// for the software renderer: there a colour-modulated blit costs several
// times a plain one, and a few colours (a sheet's enemies, the background's
// level colour, the HUD at rest) are drawn frame after frame. A colour gets
// its copy only once it has been asked for in a few frames running, so a
// colour that changes every frame (a fade, a flash) never makes one.
//
// Every copy is megabytes for a full-screen layer or a sheet drawn enlarged,
// so what all textures' copies hold together is bounded: a copy not drawn
// for a while goes (a level's background colour once the next has come),
// and past a budget the copy drawn longest ago, of any texture, makes room.
// Main thread only.

#include <array>
#include <memory>

#include "engine/Canvas.h"
#include "engine/Geometry.h"
#include "engine/NativeHandles.h"

namespace qe {

class TintCache {
public:
    static constexpr int kCopies = 4;
    // Frames in a row a colour must be asked for before it is worth a copy.
    static constexpr int kFramesBeforeCopy = 3;
    // A copy not drawn for this many frames (10 s at 60 a second) goes.
    static constexpr unsigned kIdleFrames = 600;
    // What every texture's copies may hold together; past it the copy
    // drawn longest ago goes (one drawn this frame never does).
    static constexpr long long kBudgetBytes = 32ll << 20;
    // Enlarged frames of a sheet: how many copies one texture keeps, and
    // what they may hold together.
    static constexpr int kPartCopies = 48;
    static constexpr long long kPartBytes = 4ll << 20;

    // overBlack: the copy is the texture already drawn over opaque black,
    // to be copied without blending where nothing lies below but the
    // cleared frame.
    // scale: the copy is this many times the texture's size, for a
    // texture drawn enlarged by a whole factor.
    // part: the copy is of this rectangle of the texture only (a frame of a
    // sheet drawn enlarged: the bosses of the enemies' sheet); empty for
    // the whole texture.
    struct Key {
        Color4B color;
        bool overBlack = false;
        int scale = 1;
        PixelRect part{};
    };

    TintCache();
    TintCache(const TintCache&) = delete;
    TintCache& operator=(const TintCache&) = delete;
    ~TintCache();

    // The copy for key, or null. frame is the renderer's frame number.
    NativeTexture* find(const Key& key, unsigned frame);
    // After a miss: whether key has now been asked for long enough that a
    // copy should be made and added. A part's copy of `bytes` is not wanted
    // while there is no room for it (every part kept was drawn just now).
    bool wantsCopy(const Key& key, unsigned frame, long long bytes = 0);
    // Takes ownership of copy; the least recently used copy makes room,
    // here and, past the budget, among every cache's.
    // room: how many copies this texture may keep (at most kCopies).
    void add(const Key& key, NativeTexture* copy, unsigned frame, int room = kCopies);
    // Destroys every copy (the texture changed or is going).
    void clear();
    // Forgets the copies without destroying them: their renderer has gone
    // and freed them itself.
    void abandon();
    int size() const;

    // Every cache at once: destroys the copies not drawn since
    // frame - kIdleFrames (the renderer calls it now and then).
    static void releaseIdle(unsigned frame);
    // What every cache's copies hold, in bytes.
    static long long totalBytes();

private:
    struct Entry {
        Key key;
        NativeTexture* copy = nullptr;
        unsigned lastUsed = 0;
        long long bytes = 0;  // counted in the live texture bytes
    };
    // Colours without a copy yet, with the frames in a row they were seen.
    struct Candidate {
        Key key;
        unsigned lastFrame = 0;
        int frames = 0;  // 0: a free slot
    };
    // The part copies, made with the first part asked for (most textures
    // never have one).
    struct Parts {
        std::array<Entry, kPartCopies> entries{};
        std::array<Candidate, 2 * kPartCopies> candidates{};
    };

    // Destroys the entry's copy (when it is ours to) and forgets it.
    static void drop(Entry& entry, bool destroy = true);
    // Drops copies drawn longest ago, of any cache, until `bytes` more fit
    // the budget; never one drawn in `frame`.
    static void makeRoom(long long bytes, unsigned frame);
    // The part entry a copy of `bytes` may go into, within kPartBytes once
    // the parts drawn longest ago are dropped (only when `dropping`); null
    // while the room is held by parts drawn in the last few frames.
    Entry* partSlot(long long bytes, unsigned frame, bool dropping);
    template <typename Visit>
    void forEachEntry(Visit&& visit);
    template <typename Visit>
    void forEachEntry(Visit&& visit) const;

    std::array<Entry, kCopies> m_entries{};
    std::array<Candidate, 2 * kCopies> m_candidates{};
    std::unique_ptr<Parts> m_pParts;
    // Every cache, linked through themselves (no allocation).
    TintCache* m_pPrev = nullptr;
    TintCache* m_pNext = nullptr;
    static TintCache* s_pFirst;
};

}  // namespace qe
