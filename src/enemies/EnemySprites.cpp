/*
 * Builds one record per enemy type from frames found by name in the sprite-frame cache, and hands
 * out plain pointers to those records. addType assembles a record apart from the table and moves
 * it into its slot as the last step. The slot keeps ownership, so a pointer from getDataForType
 * lasts as long as the table does.
 */
#include "enemies/EnemySprites.h"

#include <cstdio>

#include "engine/SpriteFrameCache.h"

namespace qov {

namespace {

std::string formatFrameName(const char* format, const std::string& base, int index) {
    char name[256];
    std::snprintf(name, sizeof name, format, base.c_str(), index);
    return name;
}

}  // namespace

void EnemySprites::addType(ENEMY_TYPE type, const std::string& baseName, int frameCount) {
    const int slot = static_cast<int>(type);
    if (frameCount <= 0 || slot < 0 || slot >= kEnemyTypeCount || m_vTypes[slot]) return;

    auto data = std::make_unique<EnemyTypeData>();
    qe::SpriteFrameCache* cache = qe::SpriteFrameCache::inst();
    for (int i = 0; i < frameCount; ++i) {
        // A frame the sheets do not have is skipped without a word.
        if (i == 0) {
            // The normal frame is asked for at index 0 alone, while tagged names use each index:
            // base "a" with a count of 2 looks for a_0.png, a_Tagged_0.png and a_Tagged_1.png.
            if (qe::SpriteFrame* frame = cache->findSpriteFrame(formatFrameName("%s_%d.png", baseName, 0)))
                data->m_pFrames.emplace_back(frame);
        }
        if (qe::SpriteFrame* frame = cache->findSpriteFrame(formatFrameName("%s_Tagged_%d.png", baseName, i)))
            data->m_pTaggedFrames.emplace_back(frame);
    }
    data->m_pFirstFrameName = baseName + "_0.png";
    if (!data->m_pTaggedFrames.empty()) {
        std::vector<qe::SpriteFrame*> frames;
        frames.reserve(data->m_pTaggedFrames.size());
        for (const auto& frame : data->m_pTaggedFrames) frames.push_back(frame.get());
        data->m_pTaggedAnimation = qe::Animation::create(frames, kTaggedFrameDelay, kTaggedAnimationName);
    }
    m_vTypes[slot] = std::move(data);
}

EnemyTypeData* EnemySprites::getDataForType(ENEMY_TYPE type) const {
    const int slot = static_cast<int>(type);
    if (slot < 0 || slot >= kEnemyTypeCount) return nullptr;
    return m_vTypes[slot].get();
}

}  // namespace qov
