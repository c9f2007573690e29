/*
 * Serves ready-tinted copies of a texture and decides when one is worth making. On a draw find()
 * is asked first; after a miss wantsCopy() counts the frames in a row, and once it agrees the copy
 * made is handed to add(). Whole-texture copies and part copies live in separate arrays with
 * separate limits, but share the overall budget. The caches are chained in a static list without a
 * lock, which lets the static methods reach every copy. Each entry's lastUsed frame decides what
 * is dropped.
 */
#include "engine/TintCache.h"

#include <algorithm>
#include <span>

#include "engine/TextureMemory.h"
#include "engine/sdl/NativeSdl.h"

namespace qe {

namespace {

// A part drawn in this many frames before now is never dropped for another.
constexpr unsigned kPartKeptFrames = 2;

bool same(const TintCache::Key& a, const TintCache::Key& b) {
    return a.color.r == b.color.r && a.color.g == b.color.g && a.color.b == b.color.b && a.color.a == b.color.a &&
           a.overBlack == b.overBlack && a.scale == b.scale && a.part == b.part;
}

bool isPart(const TintCache::Key& key) { return key.part.w > 0 && key.part.h > 0; }

}  // namespace

TintCache* TintCache::s_pFirst = nullptr;

TintCache::TintCache() : m_pNext(s_pFirst) {
    if (s_pFirst) s_pFirst->m_pPrev = this;
    s_pFirst = this;
}

// clear() runs first so the copies are destroyed and uncounted; then the neighbours are joined,
// and the list head moves on only if this cache was the head.
TintCache::~TintCache() {
    clear();
    if (m_pPrev) m_pPrev->m_pNext = m_pNext;
    if (m_pNext) m_pNext->m_pPrev = m_pPrev;
    if (s_pFirst == this) s_pFirst = m_pNext;
}

template <typename Visit>
void TintCache::forEachEntry(Visit&& visit) {
    for (Entry& entry : m_entries) visit(entry);
    if (m_pParts)
        for (Entry& entry : m_pParts->entries) visit(entry);
}

template <typename Visit>
void TintCache::forEachEntry(Visit&& visit) const {
    for (const Entry& entry : m_entries) visit(entry);
    if (m_pParts)
        for (const Entry& entry : m_pParts->entries) visit(entry);
}

long long TintCache::totalBytes() {
    long long bytes = 0;
    for (const TintCache* cache = s_pFirst; cache; cache = cache->m_pNext)
        cache->forEachEntry([&](const Entry& entry) { bytes += entry.copy ? entry.bytes : 0; });
    return bytes;
}

void TintCache::releaseIdle(unsigned frame) {
    // Frame numbers are unsigned: below kIdleFrames the subtraction would wrap to a huge number
    // and every copy would look idle. At frame 1000 a copy last used at 399 goes and one used at
    // 400 stays.
    if (frame < kIdleFrames) return;
    for (TintCache* cache = s_pFirst; cache; cache = cache->m_pNext)
        cache->forEachEntry([&](Entry& entry) {
            if (entry.copy && entry.lastUsed < frame - kIdleFrames) drop(entry);
        });
}

// The total is summed once and then lowered with each drop. `bytes` is for a copy not yet in any
// entry, so it is added on top.
void TintCache::makeRoom(long long bytes, unsigned frame) {
    long long total = totalBytes();
    while (total + bytes > kBudgetBytes) {
        Entry* oldest = nullptr;
        for (TintCache* cache = s_pFirst; cache; cache = cache->m_pNext)
            cache->forEachEntry([&](Entry& entry) {
                if (entry.copy && entry.lastUsed < frame && (!oldest || entry.lastUsed < oldest->lastUsed))
                    oldest = &entry;
            });
        if (!oldest) return;  // all drawn this frame: over the budget until they are not
        total -= oldest->bytes;
        drop(*oldest);
    }
}

// The count is corrected even when destroy is false, and before the reset, which wipes
// entry.bytes.
void TintCache::drop(Entry& entry, bool destroy) {
    if (entry.copy) {
        uncountTexture(TextureKind::TintedCopy, entry.bytes);
        if (destroy) SDL_DestroyTexture(sdl(entry.copy));
    }
    entry = {};
}

// A part needs both an empty entry and enough bytes, so the loop may drop several. At frame 10 a
// part last drawn at 8 is kept (8 + 2 >= 10), while one from 7 may go. Without dropping, the
// answer is yes as soon as the oldest part may go, without summing whether that frees enough;
// add() therefore still has to handle null.
TintCache::Entry* TintCache::partSlot(long long bytes, unsigned frame, bool dropping) {
    if (!m_pParts || bytes > kPartBytes) return nullptr;
    auto& entries = m_pParts->entries;
    long long held = 0;
    for (const Entry& entry : entries) held += entry.copy ? entry.bytes : 0;
    Entry* free = nullptr;
    for (Entry& entry : entries)
        if (!entry.copy) free = free ? free : &entry;
    // The parts drawn longest ago make room, unless they were drawn just now.
    while (!free || held + bytes > kPartBytes) {
        Entry* oldest = nullptr;
        for (Entry& entry : entries)
            if (entry.copy && (!oldest || entry.lastUsed < oldest->lastUsed)) oldest = &entry;
        if (!oldest || oldest->lastUsed + kPartKeptFrames >= frame) return nullptr;
        if (!dropping) return free ? free : oldest;  // room can be made: enough to know
        held -= oldest->bytes;
        drop(*oldest);
        free = free ? free : oldest;
    }
    return free;
}

NativeTexture* TintCache::find(const Key& key, unsigned frame) {
    NativeTexture* found = nullptr;
    forEachEntry([&](Entry& entry) {
        if (!found && entry.copy && same(entry.key, key)) {
            // This stamp keeps a copy in use from being dropped as idle or oldest, so every draw
            // from a copy has to come through here.
            entry.lastUsed = frame;
            found = entry.copy;
        }
    });
    return found;
}

// Asked for in frames 10, 11 and 12, a key reaches 3 and gets true in frame 12; had 11 been
// skipped, 12 would count as 1 again. Repeated calls within one frame change nothing.
bool TintCache::wantsCopy(const Key& key, unsigned frame, long long bytes) {
    if (isPart(key) && !m_pParts) m_pParts = std::make_unique<Parts>();
    const std::span<Candidate> candidates =
        isPart(key) ? std::span<Candidate>(m_pParts->candidates) : std::span<Candidate>(m_candidates);
    Candidate* slot = nullptr;
    for (Candidate& candidate : candidates)
        if (candidate.frames > 0 && same(candidate.key, key)) slot = &candidate;
    if (!slot) {
        // The one seen longest ago makes room.
        slot = &candidates[0];
        for (Candidate& candidate : candidates)
            if (candidate.frames == 0 || candidate.lastFrame < slot->lastFrame) {
                slot = &candidate;
                if (candidate.frames == 0) break;
            }
        *slot = {key, frame, 1};
    } else if (frame == slot->lastFrame + 1) {
        slot->lastFrame = frame;
        ++slot->frames;
    } else if (frame != slot->lastFrame) {
        *slot = {key, frame, 1};  // a gap: start counting again
    }
    if (slot->frames < kFramesBeforeCopy) return false;
    return !isPart(key) || partSlot(bytes, frame, false) != nullptr;
}

// The copy may already be destroyed on return, when a part finds no room, so look it up again with
// find() rather than using the pointer passed in.
void TintCache::add(const Key& key, NativeTexture* copy, unsigned frame, int room) {
    if (!copy) return;
    const long long bytes = nativeTextureBytes(copy);
    Entry* slot = nullptr;
    if (isPart(key)) {
        if (!m_pParts) m_pParts = std::make_unique<Parts>();
        slot = partSlot(bytes, frame, true);
        if (!slot) {  // no room after all: not kept
            SDL_DestroyTexture(sdl(copy));
            return;
        }
    } else {
        // At least one copy is always allowed. Entries past the limit are dropped at once, so a
        // smaller room than last time takes effect here.
        const size_t kept = static_cast<size_t>(std::clamp(room, 1, kCopies));
        for (size_t i = kept; i < m_entries.size(); ++i) drop(m_entries[i]);
        slot = &m_entries[0];
        for (size_t i = 0; i < kept; ++i) {
            Entry& entry = m_entries[i];
            if (!entry.copy) {
                slot = &entry;
                break;
            }
            if (entry.lastUsed < slot->lastUsed) slot = &entry;
        }
    }
    // The old copy leaves before makeRoom() sums the totals, so its bytes don't push out another
    // copy. The new one is stored only afterwards, so makeRoom() can't choose it.
    drop(*slot);
    makeRoom(bytes, frame);
    *slot = {key, copy, frame, bytes};
    countTexture(TextureKind::TintedCopy, slot->bytes);
    const std::span<Candidate> candidates =
        isPart(key) ? std::span<Candidate>(m_pParts->candidates) : std::span<Candidate>(m_candidates);
    // The key gives up its candidate slot, and if its copy is dropped later it has to be asked for
    // over the full run of frames again.
    for (Candidate& candidate : candidates)
        if (same(candidate.key, key)) candidate = {};
}

void TintCache::clear() {
    // The entries hold plain pointers, so resetting the arrays alone would neither destroy the
    // textures nor uncount them; drop() has to see each one first.
    forEachEntry([](Entry& entry) { drop(entry); });
    m_candidates = {};
    m_pParts.reset();
}

void TintCache::abandon() {
    forEachEntry([](Entry& entry) { drop(entry, false); });
    m_candidates = {};
    m_pParts.reset();
}

int TintCache::size() const {
    int n = 0;
    forEachEntry([&](const Entry& entry) { n += entry.copy != nullptr; });
    return n;
}

}  // namespace qe
