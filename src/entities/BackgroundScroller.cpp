#include "entities/BackgroundScroller.h"

#include <algorithm>

#include "config/GameGlobal.h"
#include "engine/Director.h"

namespace {

qe::Sprite* makeTile(qe::Node* scene, qe::Point at, std::uint8_t opacity) {
    qe::Sprite* tile = qe::Sprite::create("TILE_1.png");
    if (!tile) return nullptr;
    tile->setPosition(at);
    tile->setOpacity(opacity);
    if (scene) scene->addChild(tile, 0);
    return tile;
}

}  // namespace

BackgroundScroller::BackgroundScroller(qe::Node* scene)
    : m_pScene(scene), m_winSize(qe::Director::inst()->winSize()) {
    const auto opacity = static_cast<std::uint8_t>(std::clamp(GameGlobal::inst().BgOpacity.m_iValue, 0, 255));
    const float w = m_winSize.width;
    const float h = m_winSize.height;
    m_pTileA = makeTile(m_pScene, {w / 2.0f, h}, opacity);
    m_pTileB = makeTile(m_pScene, {w / 2.0f, 3.0f * h}, opacity);
}

void BackgroundScroller::SetColour(const qe::Color3B& colour) {
    if (m_pTileA) m_pTileA->setColor(colour);
    if (m_pTileB) m_pTileB->setColor(colour);
}

void BackgroundScroller::tick(float dt) {
    const float h = m_winSize.height;
    const float speed = GameGlobal::inst().BgScrollSpeed.m_fValue;  // pixels per second
    for (qe::Sprite* tile : {m_pTileA.get(), m_pTileB.get()}) {
        if (!tile) continue;
        float y = tile->position().y - dt * speed;
        // Straight back to 3H (not y + 4H): the overshoot of one frame's
        // scroll is dropped.
        if (y < -h) y = 3.0f * h;
        tile->setPosition(tile->position().x, y);
    }
}
