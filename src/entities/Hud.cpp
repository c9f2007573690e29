#include "entities/Hud.h"

#include <algorithm>
#include <cmath>

#include "config/GameGlobal.h"
#include "engine/Director.h"

namespace qov {

namespace {

constexpr qe::Color3B kRestColour{128, 128, 255};

// Opacity values from the tuning registry are ints; anything outside a byte
// is held at its nearest end.
std::uint8_t toByte(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

std::uint8_t blend(std::uint8_t start, std::uint8_t target, float percent) {
    const float step = (static_cast<float>(target) - static_cast<float>(start)) / 100.0f;
    const int value = static_cast<int>(start) + static_cast<int>(std::trunc(step * percent));
    return toByte(value);
}

}  // namespace

Hud::Hud(qe::Node* scene) : m_pScene(scene) {
    const qe::Size win = qe::Director::inst()->winSize();
    m_pSprite = qe::Sprite::create("IN_GAME_HUD_EMPTY.png");
    if (m_pSprite) {
        m_pSprite->setPosition(win.width / 2.0f, win.height / 2.0f);
        m_pSprite->setOpacity(toByte(GameGlobal::inst().HudOpacity.m_iValue));
        m_pSprite->setColor(kRestColour);
        if (m_pScene) m_pScene->addChild(m_pSprite.get(), 1);
    }
    m_fFlashTime = 0.0f;
    m_fFlashDuration = 0.0f;
}

void Hud::flash(const qe::Color3B& from, const qe::Color3B& to, float seconds) {
    m_fFlashTime = 0.0f;
    m_fFlashDuration = seconds;
    m_cStart = from;
    m_cTarget = to;
    if (m_pSprite) m_pSprite->setColor(from);
}

void Hud::tick(float dt) {
    if (!(m_fFlashTime < m_fFlashDuration)) return;
    m_fFlashTime += dt;
    const float percent = m_fFlashTime / m_fFlashDuration * 100.0f;
    // The last step may overshoot the target a little; only the byte range holds.
    const qe::Color3B colour(blend(m_cStart.r, m_cTarget.r, percent), blend(m_cStart.g, m_cTarget.g, percent),
                             blend(m_cStart.b, m_cTarget.b, percent));
    if (m_pSprite) m_pSprite->setColor(colour);
}

}  // namespace qov
