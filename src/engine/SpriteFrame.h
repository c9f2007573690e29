#pragma once
// A rectangle of a texture that a sprite can show: a frame of a sheet or a
// whole image. Pixel measures are the texture's; point measures divide by
// the content scale.

#include "engine/Canvas.h"

#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/Texture2D.h"

namespace qe {

class SpriteFrame : public Ref {
public:
    // rect: pixels, top-left origin. offset: pixels, y up, of the trimmed
    // rectangle's centre from the untrimmed centre. originalSize: pixels.
    static SpriteFrame* create(Texture2D* texture, const PixelRect& rect, Point offset, Size originalSize);
    static SpriteFrame* create(Texture2D* texture);

    Texture2D* texture() const { return m_pTexture.get(); }
    const PixelRect& rectInPixels() const { return m_rect; }
    // Untrimmed size in points: the sprite's content size.
    Size originalSize() const { return {m_originalSize.width / kContentScale, m_originalSize.height / kContentScale}; }
    Size rectSize() const { return {m_rect.w / kContentScale, m_rect.h / kContentScale}; }
    // Where the trimmed rectangle sits inside the content, in points.
    Point quadOffset() const;

private:
    SpriteFrame() = default;
    RefPtr<Texture2D> m_pTexture;
    PixelRect m_rect{0, 0, 0, 0};
    Point m_offset;
    Size m_originalSize;
};

}  // namespace qe
