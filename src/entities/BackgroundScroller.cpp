#include "entities/BackgroundScroller.h"

#include <algorithm>
#include <cmath>

#include "config/GameGlobal.h"
#include "engine/Director.h"

namespace qov {

namespace {

// Tile positions are snapped to 1/256 pixel: on that grid the lower tile's
// y plus 2H is exact in float, so the two tiles never drift apart by a
// rounding step (invisible at any window scale).
constexpr double kPositionGrid = 256.0;

qe::Sprite* makeTile(qe::Node* scene, qe::Point at, std::uint8_t opacity) {
    qe::Sprite* tile = qe::Sprite::create(BackgroundScroller::kTileImage);
    if (!tile) return nullptr;
    tile->setPosition(at);
    tile->setOpacity(opacity);
    if (scene) scene->addChild(tile, 0);
    return tile;
}

}  // namespace

BackgroundScroller::BackgroundScroller(qe::Node* scene) : m_pScene(scene), m_winSize(qe::Director::inst()->winSize()) {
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
    const double h = m_winSize.height;
    const double cycle = 4.0 * h;
    if (cycle <= 0.0) return;
    const double speed = GameGlobal::inst().BgScrollSpeed.m_fValue;  // pixels per second
    const double scrolled = m_dScroll + static_cast<double>(dt) * speed;
    if (!std::isfinite(scrolled)) return;  // a broken frame time leaves the tiles where they are
    // fmod is exact, so wrapping loses nothing, however long the frame.
    m_dScroll = std::fmod(scrolled, cycle);
    if (m_dScroll < 0.0) m_dScroll += cycle;
    placeTiles();
}

void BackgroundScroller::placeTiles() {
    const double h = m_winSize.height;
    // Tile A starts at H and tile B at 3H. A tile that has gone below -H
    // sits 2H above the other one; -H itself still counts as on screen.
    const double a = h - m_dScroll;  // (-3H, H]
    const bool aIsLower = a >= -h;
    const double lowerExact = aIsLower ? a : a + 2.0 * h;  // [-H, H]
    const float lower = static_cast<float>(std::round(lowerExact * kPositionGrid) / kPositionGrid);
    const float upper = lower + 2.0f * m_winSize.height;
    if (m_pTileA) m_pTileA->setPosition(m_pTileA->position().x, aIsLower ? lower : upper);
    if (m_pTileB) m_pTileB->setPosition(m_pTileB->position().x, aIsLower ? upper : lower);
}

}  // namespace qov
