#pragma once
// A picture on the stage: a whole image file or a named sheet frame,
// tinted by its colour and faded by its opacity. Content size in points.

#include <string>

#include "engine/Canvas.h"
#include "engine/Node.h"
#include "engine/SpriteFrame.h"

namespace qe {

class Sprite : public Node {
public:
    // nullptr (logged) when the image or frame is missing.
    static Sprite* create(const std::string& imageFile);
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // No picture yet (it draws nothing): for a pool that gives it its frame
    // when it is used.
    static Sprite* createBlank();

    void setDisplayFrame(SpriteFrame* frame);
    SpriteFrame* displayFrame() const { return m_pFrame.get(); }
    bool isFrameDisplayed(const SpriteFrame* frame) const { return m_pFrame.get() == frame; }
    Texture2D* texture() const { return m_pFrame ? m_pFrame->texture() : nullptr; }

    bool isFlipX() const { return m_bFlipX; }
    bool isFlipY() const { return m_bFlipY; }
    void setFlipX(bool flip) { m_bFlipX = flip; }
    void setFlipY(bool flip) { m_bFlipY = flip; }
    BlendMode blendMode() const { return m_eBlend; }
    void setBlendMode(BlendMode blend) { m_eBlend = blend; }

    void draw(Canvas& renderer, const AffineTransform& world) override;

protected:
    Sprite() = default;
    bool initWithSpriteFrame(SpriteFrame* frame);

    RefPtr<SpriteFrame> m_pFrame;
    bool m_bFlipX = false;
    bool m_bFlipY = false;
    BlendMode m_eBlend = BlendMode::Normal;
};

// A node that holds the sprites cut from one sheet. Drawing batches by
// texture on its own, so this is a plain parent that keeps the sheet's
// texture loaded for as long as it lives.
class SpriteBatch : public Node {
public:
    // Made even when the texture is missing (logged): its sprites may still
    // come from frames of other sheets.
    static SpriteBatch* create(const std::string& imageFile);
    Texture2D* texture() const { return m_pTexture.get(); }

private:
    RefPtr<Texture2D> m_pTexture;
};

}  // namespace qe
