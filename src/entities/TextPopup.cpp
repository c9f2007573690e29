#include "entities/TextPopup.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kLifetimeTrim = 0.3f;  // seconds cut from the duration
constexpr float kRiseSpeed = 20.0f;    // pixels per second
constexpr float kSinkSpeed = -110.0f;  // pixels per second

}  // namespace

TextPopup::TextPopup(qe::Node* scene, const qe::Point& at, const char* text, float duration, const qe::Color3B& colour,
                     float startScale, float endScale, float delay, int z, bool sink)
    : m_pScene(scene),
      m_fLifetime(duration - kLifetimeTrim),
      m_fStartScale(startScale),
      m_fEndScale(endScale),
      m_fDelay(delay),
      m_bSink(sink) {
    m_pLabel = qe::BitmapLabel::create(text ? text : "", "MoxaOnePage.fnt");
    if (!m_pLabel) return;
    m_pLabel->setPosition(at);
    m_pLabel->setColor(colour);
    m_pLabel->setScale(startScale);
    if (delay > 0.0f) m_pLabel->setOpacity(0);
    if (m_pScene) m_pScene->addChild(m_pLabel.get(), z);
}

TextPopup::~TextPopup() {
    if (m_pLabel) m_pLabel->removeFromParent(true);
}

bool TextPopup::tick(float dt) {
    if (!m_bEnabled) return true;
    m_fElapsed += dt;
    if (m_fElapsed > m_fLifetime) return false;
    const float t = m_fElapsed - m_fDelay;
    if (t <= 0.0f) return true;  // still waiting
    if (!m_pLabel) return true;

    const qe::Point at = m_pLabel->position();
    m_pLabel->setPosition(at.x, at.y + dt * (m_bSink ? kSinkSpeed : kRiseSpeed));
    const float percent = m_fLifetime > 0.0f ? t / m_fLifetime * 100.0f : 100.0f;
    // Held to a byte: a negative delay would otherwise run past 100 % and wrap.
    const float opacity = 255.0f - std::ceil(percent * 2.55f);
    m_pLabel->setOpacity(static_cast<std::uint8_t>(std::clamp(opacity, 0.0f, 255.0f)));
    m_pLabel->setScale(m_fStartScale + ((m_fEndScale - m_fStartScale) / 100.0f) * percent);
    return true;
}

void TextPopup::setEnabled(bool enabled) {
    m_bEnabled = enabled;
    if (m_pLabel) m_pLabel->setVisible(enabled);
}

void TextPopup::reset(const qe::Point& at) {
    m_fElapsed = 0.0f;
    if (!m_pLabel) return;
    m_pLabel->setPosition(at);
    m_pLabel->setScale(m_fStartScale);
    m_pLabel->setOpacity(m_fDelay > 0.0f ? 0 : 255);
}
