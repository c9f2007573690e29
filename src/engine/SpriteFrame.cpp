/*
 * Builds autoreleased frames that hold their texture, and works out where a trimmed rectangle is
 * drawn within its untrimmed content.
 */
#include "engine/SpriteFrame.h"

namespace qe {

SpriteFrame* SpriteFrame::create(Texture2D* texture, const PixelRect& rect, Point offset, Size originalSize) {
    if (!texture) return nullptr;
    auto* frame = new SpriteFrame();
    frame->m_pTexture = texture;
    frame->m_rect = rect;
    frame->m_offset = offset;
    frame->m_originalSize = originalSize;
    frame->autorelease();
    return frame;
}

SpriteFrame* SpriteFrame::create(Texture2D* texture) {
    if (!texture) return nullptr;
    const PixelRect rect{0, 0, texture->pixelsWide(), texture->pixelsHigh()};
    return create(texture, rect, {0, 0}, {static_cast<float>(rect.w), static_cast<float>(rect.h)});
}

// The trimming margin is halved to centre the rectangle, then the offset shifts it: 100 pixels
// trimmed to 60 with offset 5 gives 20 + 5 = 25, divided by kContentScale.
Point SpriteFrame::quadOffset() const {
    const float x = (m_originalSize.width - m_rect.w) * 0.5f + m_offset.x;
    const float y = (m_originalSize.height - m_rect.h) * 0.5f + m_offset.y;
    return {x / kContentScale, y / kContentScale};
}

}  // namespace qe
