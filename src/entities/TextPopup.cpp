#include "entities/TextPopup.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"

namespace qov {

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
    m_pLabel->setColor(colour);
    m_pLabel->setScale(startScale);
    m_pLabel->setPosition(startInView(at));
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

void TextPopup::show(const qe::Point& at, const char* text, float duration, const qe::Color3B& colour, float startScale,
                     float endScale, float delay, int z, bool sink) {
    m_fElapsed = 0.0f;
    m_fLifetime = duration - kLifetimeTrim;
    m_fStartScale = startScale;
    m_fEndScale = endScale;
    m_fDelay = delay;
    m_bSink = sink;
    setEnabled(true);
    if (!m_pLabel) return;
    m_pLabel->setString(text ? text : "");
    m_pLabel->setColor(colour);
    m_pLabel->setScale(startScale);
    m_pLabel->setPosition(startInView(at));
    m_pLabel->setOpacity(delay > 0.0f ? 0 : 255);
    if (m_pScene) m_pScene->reorderChild(m_pLabel.get(), z);
}

void TextPopup::setEnabled(bool enabled) {
    m_bEnabled = enabled;
    if (m_pLabel) m_pLabel->setVisible(enabled);
}

void TextPopup::reset(const qe::Point& at) {
    m_fElapsed = 0.0f;
    if (!m_pLabel) return;
    m_pLabel->setPosition(startInView(at));
    m_pLabel->setScale(m_fStartScale);
    m_pLabel->setOpacity(m_fDelay > 0.0f ? 0 : 255);
}

namespace {

// `value` held in [lo, hi]; the middle of the two when the range is empty
// (the text cannot fit: it is centred on what room there is).
float holdBetween(float value, float lo, float hi) {
    if (lo > hi) return (lo + hi) * 0.5f;
    return std::clamp(value, lo, hi);
}

}  // namespace

qe::Point TextPopup::startInView(const qe::Point& at) const {
    const qe::Size view = qe::Director::inst()->winSize();
    // The largest the label gets on its way, half of it on each side of its
    // centre (labels are anchored at their centre).
    const float scale = std::max(std::fabs(m_fStartScale), std::fabs(m_fEndScale));
    const qe::Size text = m_pLabel ? m_pLabel->contentSize() : qe::Size();
    const float halfWidth = text.width * scale * 0.5f;
    const float halfHeight = text.height * scale * 0.5f;
    // It moves from the end of its delay to the end of its life.
    const float moving = std::max(0.0f, m_fLifetime - std::max(0.0f, m_fDelay));
    const float rise = m_bSink ? 0.0f : moving * kRiseSpeed;
    const float sink = m_bSink ? -moving * kSinkSpeed : 0.0f;

    const float x = holdBetween(at.x, kViewMargin + halfWidth, view.width - kViewMargin - halfWidth);
    const float y = holdBetween(at.y, kViewMargin + halfHeight + sink, view.height - kViewMargin - halfHeight - rise);
    return {x, y};
}

}  // namespace qov
