/*
 * Runs one floating label through its life: an optional wait, then a steady rise or sink while it
 * fades and scales. The constructor, show and reset set the start, tick advances it and finish
 * ends it early. Place and scale are linear in time, so fitWidth and startRoom check only the two
 * ends of the movement, and boxAfter can foretell a later box. These three must follow the same
 * motion as tick, or their answers would no longer match the label.
 */
#include "entities/TextPopup.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"

namespace qov {

namespace {

// A duration of 0.7 s gives a lifetime of 0.4 s, in which a label without delay rises 0.4 * 20 = 8
// pixels.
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
    // The scales are settled first, since startInView works out its limits from them.
    fitWidth();
    m_pLabel->setPosition(startInView(at));
    if (delay > 0.0f) m_pLabel->setOpacity(0);
    if (m_pScene) m_pScene->addChild(m_pLabel.get(), z);
}

TextPopup::~TextPopup() {
    if (m_pLabel) m_pLabel->removeFromParent(true);
}

// False means the life is over; hiding the label is left to the caller. A disabled popup does not
// age and returns true.
bool TextPopup::tick(float dt) {
    if (!m_bEnabled) return true;
    m_fElapsed += dt;
    if (m_fElapsed > m_fLifetime) return false;
    // The delay is part of the lifetime: with a lifetime of 2 s and a delay of 1 s the label moves
    // for 1 s and ends at 50 %, with opacity 255 - 128 = 127.
    const float t = m_fElapsed - m_fDelay;
    if (t <= 0.0f) return true;  // still waiting
    if (!m_pLabel) return true;

    const qe::Point at = m_pLabel->position();
    m_pLabel->setPosition(at.x, at.y + dt * (m_bSink ? kSinkSpeed : kRiseSpeed));
    const float percent = m_fLifetime > 0.0f ? t / m_fLifetime * 100.0f : 100.0f;
    // Held to a byte: a negative delay would otherwise run past 100 % and wrap.
    const float opacity = 255.0f - std::ceil(percent * 2.55f);
    m_pLabel->setOpacity(static_cast<std::uint8_t>(std::clamp(opacity, 0.0f, 255.0f)));
    m_pLabel->setScale(scaleAt(percent));
    return true;
}

float TextPopup::scaleAt(float percent) const {
    return m_fStartScale + ((m_fEndScale - m_fStartScale) / 100.0f) * percent;
}

void TextPopup::show(const qe::Point& at, const char* text, float duration, const qe::Color3B& colour, float startScale,
                     float endScale, float delay, int z, bool sink) {
    m_fElapsed = 0.0f;
    m_fLifetime = duration - kLifetimeTrim;
    m_fStartScale = startScale;
    m_fEndScale = endScale;
    m_fDelay = delay;
    m_bSink = sink;
    // PopupStack compares this count with the one it kept, to tell a reused popup from the message
    // it placed.
    m_uShown += 1;
    setEnabled(true);
    if (!m_pLabel) return;
    m_pLabel->setString(text ? text : "");
    m_pLabel->setColor(colour);
    fitWidth();
    m_pLabel->setPosition(startInView(at));
    m_pLabel->setOpacity(delay > 0.0f ? 0 : 255);
    if (m_pScene) m_pScene->reorderChild(m_pLabel.get(), z);
}

void TextPopup::setEnabled(bool enabled) {
    m_bEnabled = enabled;
    if (m_pLabel) m_pLabel->setVisible(enabled);
}

// Restarts the same message with its fitted scales, so fitWidth is not run again. Enabling is left
// to the caller, as in TagDisplayCache::show.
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

// Seconds of life at which it starts moving, and the percentage of its
// life (past the delay) there and at its end: the label's place and scale
// change linearly in between, so its box is widest at one of the two.
struct Way {
    float start;
    float startPercent;
    float endPercent;
};

// A lifetime of 2 s and a delay of 0.5 s give 0.5 s, 0 % and 75 %; a delay of -0.5 s gives 0 s, 25
// % and 125 %.
Way wayOf(float lifetime, float delay) {
    const float start = std::max(0.0f, delay);
    const float end = std::max(start, lifetime);
    if (lifetime <= 0.0f) return {start, 0.0f, 0.0f};  // finished at once
    return {start, (start - delay) / lifetime * 100.0f, (end - delay) / lifetime * 100.0f};
}

}  // namespace

void TextPopup::fitWidth() {
    if (!m_pLabel) return;
    const float room = qe::Director::inst()->winSize().width - 2.0f * kViewMargin;
    const Way way = wayOf(m_fLifetime, m_fDelay);
    const float widest = m_pLabel->contentSize().width *
                         std::max(std::fabs(scaleAt(way.startPercent)), std::fabs(scaleAt(way.endPercent)));
    if (widest > room && room > 0.0f) {
        // One factor for both keeps their ratio: 400 pixels in a room of 300 turns scales 1 and 2
        // into 0.75 and 1.5.
        const float fit = room / widest;
        m_fStartScale *= fit;
        m_fEndScale *= fit;
    }
    m_pLabel->setScale(m_fStartScale);
}

// The range is for the label's centre at the start. A negative width or height means the text
// cannot fit that way.
qe::Rect TextPopup::startRoom() const {
    const qe::Size view = qe::Director::inst()->winSize();
    const qe::Size text = m_pLabel ? m_pLabel->contentSize() : qe::Size();
    const Way way = wayOf(m_fLifetime, m_fDelay);
    const float startScale = std::fabs(scaleAt(way.startPercent));
    const float endScale = std::fabs(scaleAt(way.endPercent));
    const float travel = std::max(0.0f, m_fLifetime - way.start) * (m_bSink ? kSinkSpeed : kRiseSpeed);
    const float halfWidth = text.width * std::max(startScale, endScale) * 0.5f;
    const float startHalf = text.height * startScale * 0.5f;
    const float endHalf = text.height * endScale * 0.5f;

    const float xLo = kViewMargin + halfWidth;
    const float xHi = view.width - kViewMargin - halfWidth;
    // Both ends of the way must fit: a label sinking for 0.4 s travels -44 pixels, so the end's
    // limit on the start is raised by 44.
    const float yLo = std::max(kViewMargin + startHalf, kViewMargin + endHalf - travel);
    const float yHi = std::min(view.height - kViewMargin - startHalf, view.height - kViewMargin - endHalf - travel);
    return {xLo, yLo, xHi - xLo, yHi - yLo};
}

qe::Point TextPopup::startInView(const qe::Point& at) const {
    const qe::Rect room = startRoom();
    return {holdBetween(at.x, room.minX(), room.maxX()), holdBetween(at.y, room.minY(), room.maxY())};
}

void TextPopup::placeAt(const qe::Point& at) {
    if (m_pLabel) m_pLabel->setPosition(at);
}

std::optional<qe::Rect> TextPopup::boxAfter(float seconds) const {
    if (!m_bEnabled || !m_pLabel || !m_pLabel->isVisible()) return std::nullopt;
    const float then = m_fElapsed + seconds;
    if (then > m_fLifetime) return std::nullopt;
    if (m_fDelay > 0.0f && then <= m_fDelay) return std::nullopt;  // unseen while it waits
    // Only time after the delay moves the label: at 0.2 s of life with a delay of 0.5 s, looking
    // 0.8 s ahead gives 0.5 s of movement.
    const float moving = std::max(0.0f, then - std::max(m_fElapsed, m_fDelay));
    const float percent = m_fLifetime > 0.0f ? std::max(0.0f, then - m_fDelay) / m_fLifetime * 100.0f : 0.0f;
    const float scale = std::fabs(then - m_fDelay > 0.0f ? scaleAt(percent) : m_pLabel->scale());
    const qe::Point at = m_pLabel->position();
    const float y = at.y + moving * (m_bSink ? kSinkSpeed : kRiseSpeed);
    const qe::Size text = m_pLabel->contentSize();
    const float w = text.width * scale;
    const float h = text.height * scale;
    return qe::Rect(at.x - w * 0.5f, y - h * 0.5f, w, h);
}

// The popup stays enabled, because tick returns true for a disabled one and its owner would not
// learn of the end. The next tick with a positive dt returns false.
void TextPopup::finish() {
    m_fElapsed = std::max(m_fElapsed, m_fLifetime);
    if (m_pLabel) m_pLabel->setVisible(false);
}

}  // namespace qov
