#include "engine/TintCache.h"

#include <algorithm>

#include "engine/sdl/NativeSdl.h"

namespace qe {

namespace {

bool same(const TintCache::Key& a, const TintCache::Key& b) {
    return a.color.r == b.color.r && a.color.g == b.color.g && a.color.b == b.color.b && a.color.a == b.color.a &&
           a.overBlack == b.overBlack && a.scale == b.scale;
}

}  // namespace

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
    for (size_t i = kept; i < m_entries.size(); ++i) {
        if (m_entries[i].copy) SDL_DestroyTexture(sdl(m_entries[i].copy));
        m_entries[i] = {};
    }
    Entry* slot = &m_entries[0];
    for (size_t i = 0; i < kept; ++i) {
        Entry& entry = m_entries[i];
        if (!entry.copy) {
            slot = &entry;
            break;
        }
        if (entry.lastUsed < slot->lastUsed) slot = &entry;
    }
    if (slot->copy) SDL_DestroyTexture(sdl(slot->copy));
    *slot = {key, copy, frame};
    for (Candidate& candidate : m_candidates)
        if (same(candidate.key, key)) candidate = {};
}

void TintCache::clear() {
    for (Entry& entry : m_entries) {
        if (entry.copy) SDL_DestroyTexture(sdl(entry.copy));
        entry = {};
    }
    m_candidates = {};
}

void TintCache::abandon() {
    m_entries = {};
    m_candidates = {};
}

int TintCache::size() const {
    int n = 0;
    for (const Entry& entry : m_entries) n += entry.copy != nullptr;
    return n;
}

}  // namespace qe
