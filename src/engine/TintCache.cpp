#include "engine/TintCache.h"

#include <algorithm>

#include "engine/TextureMemory.h"
#include "engine/sdl/NativeSdl.h"

namespace qe {

namespace {

bool same(const TintCache::Key& a, const TintCache::Key& b) {
    return a.color.r == b.color.r && a.color.g == b.color.g && a.color.b == b.color.b && a.color.a == b.color.a &&
           a.overBlack == b.overBlack && a.scale == b.scale;
}

}  // namespace

TintCache* TintCache::s_pFirst = nullptr;

TintCache::TintCache() : m_pNext(s_pFirst) {
    if (s_pFirst) s_pFirst->m_pPrev = this;
    s_pFirst = this;
}

TintCache::~TintCache() {
    clear();
    if (m_pPrev) m_pPrev->m_pNext = m_pNext;
    if (m_pNext) m_pNext->m_pPrev = m_pPrev;
    if (s_pFirst == this) s_pFirst = m_pNext;
}

long long TintCache::totalBytes() {
    long long bytes = 0;
    for (const TintCache* cache = s_pFirst; cache; cache = cache->m_pNext)
        for (const Entry& entry : cache->m_entries) bytes += entry.copy ? entry.bytes : 0;
    return bytes;
}

void TintCache::releaseIdle(unsigned frame) {
    if (frame < kIdleFrames) return;
    for (TintCache* cache = s_pFirst; cache; cache = cache->m_pNext)
        for (Entry& entry : cache->m_entries)
            if (entry.copy && entry.lastUsed < frame - kIdleFrames) drop(entry);
}

void TintCache::makeRoom(long long bytes, unsigned frame) {
    long long total = totalBytes();
    while (total + bytes > kBudgetBytes) {
        Entry* oldest = nullptr;
        for (TintCache* cache = s_pFirst; cache; cache = cache->m_pNext)
            for (Entry& entry : cache->m_entries)
                if (entry.copy && entry.lastUsed < frame && (!oldest || entry.lastUsed < oldest->lastUsed))
                    oldest = &entry;
        if (!oldest) return;  // all drawn this frame: over the budget until they are not
        total -= oldest->bytes;
        drop(*oldest);
    }
}

void TintCache::drop(Entry& entry, bool destroy) {
    if (entry.copy) {
        uncountTexture(TextureKind::TintedCopy, entry.bytes);
        if (destroy) SDL_DestroyTexture(sdl(entry.copy));
    }
    entry = {};
}

NativeTexture* TintCache::find(const Key& key, unsigned frame) {
    for (Entry& entry : m_entries)
        if (entry.copy && same(entry.key, key)) {
            entry.lastUsed = frame;
            return entry.copy;
        }
    return nullptr;
}

bool TintCache::wantsCopy(const Key& key, unsigned frame) {
    Candidate* slot = nullptr;
    for (Candidate& candidate : m_candidates)
        if (candidate.frames > 0 && same(candidate.key, key)) slot = &candidate;
    if (!slot) {
        // The one seen longest ago makes room.
        slot = &m_candidates[0];
        for (Candidate& candidate : m_candidates)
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
    return slot->frames >= kFramesBeforeCopy;
}

void TintCache::add(const Key& key, NativeTexture* copy, unsigned frame, int room) {
    if (!copy) return;
    const size_t kept = static_cast<size_t>(std::clamp(room, 1, kCopies));
    for (size_t i = kept; i < m_entries.size(); ++i) drop(m_entries[i]);
    Entry* slot = &m_entries[0];
    for (size_t i = 0; i < kept; ++i) {
        Entry& entry = m_entries[i];
        if (!entry.copy) {
            slot = &entry;
            break;
        }
        if (entry.lastUsed < slot->lastUsed) slot = &entry;
    }
    drop(*slot);
    const long long bytes = nativeTextureBytes(copy);
    makeRoom(bytes, frame);
    *slot = {key, copy, frame, bytes};
    countTexture(TextureKind::TintedCopy, slot->bytes);
    for (Candidate& candidate : m_candidates)
        if (same(candidate.key, key)) candidate = {};
}

void TintCache::clear() {
    for (Entry& entry : m_entries) drop(entry);
    m_candidates = {};
}

void TintCache::abandon() {
    for (Entry& entry : m_entries) drop(entry, false);
    m_candidates = {};
}

int TintCache::size() const {
    int n = 0;
    for (const Entry& entry : m_entries) n += entry.copy != nullptr;
    return n;
}

}  // namespace qe
