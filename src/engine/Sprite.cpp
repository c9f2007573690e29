/*
 * Builds sprites from image files, named frames or given frames, and draws the current frame as
 * one textured quad. The image and name factories look up their source and pass the frame to
 * createWithSpriteFrame, which returns an autoreleased sprite. A batch only takes hold of its
 * sheet's texture.
 */
#include "engine/Sprite.h"

#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace qe {

Sprite* Sprite::create(const std::string& imageFile) {
    Texture2D* texture = TextureCache::inst()->addImage(imageFile);
    return texture ? createWithSpriteFrame(SpriteFrame::create(texture)) : nullptr;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::inst()->spriteFrameByName(frameName);
    return frame ? createWithSpriteFrame(frame) : nullptr;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return nullptr;
    auto* sprite = new Sprite();
    sprite->initWithSpriteFrame(frame);
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::createBlank() {
    auto* sprite = new Sprite();
    // The other factories get this anchor from initWithSpriteFrame, which is not called here.
    sprite->setAnchorPoint({0.5f, 0.5f});
    sprite->autorelease();
    return sprite;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    setAnchorPoint({0.5f, 0.5f});
    setDisplayFrame(frame);
    return true;
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    // A null frame is ignored: the sprite keeps the frame and size it had.
    if (!frame) return;
    m_pFrame = frame;
    // The untrimmed size, so frames trimmed differently from equal originals leave the sprite's
    // size unchanged.
    setContentSize(frame->originalSize());
}

void Sprite::draw(Canvas& renderer, const AffineTransform& world) {
    if (!m_pFrame) return;
    renderer.drawTexturedQuad(m_pFrame->texture(), m_pFrame->rectInPixels(), m_pFrame->quadOffset(),
                              m_pFrame->rectSize(), world, color4(), m_eBlend, m_bFlipX, m_bFlipY);
}

SpriteBatch* SpriteBatch::create(const std::string& imageFile) {
    auto* batch = new SpriteBatch();
    batch->m_pTexture = TextureCache::inst()->addImage(imageFile);
    batch->autorelease();
    return batch;
}

}  // namespace qe
