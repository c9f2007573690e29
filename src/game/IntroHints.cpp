#include "game/IntroHints.h"

#include <cstdint>

#include "config/GameGlobal.h"
#include "engine/BitmapLabel.h"
#include "game/GameLabel.h"
#include "text/GameText.h"

namespace qov {

namespace {

// A hint of the bottom left corner: at most 0.75 of its size, and no wider
// than the corner between the margin and x = 104.
void fitHint(qe::BitmapLabel* label) {
    constexpr float kScale = 0.75f;
    constexpr float kWidth = 88.0f;
    const float width = label->contentSize().width;
    label->setScale(width * kScale > kWidth ? kWidth / width : kScale);
}

// How far the drag hints stand from the Blaster's centre (points).
constexpr float kDragHintOffset = 64.0f;

}  // namespace

void IntroHints::build(qe::Node* scene, const qe::Size& win) {
    GameGlobal& g = GameGlobal::inst();
    GameText* texts = GameText::sharedManager();
    const std::uint8_t scoreOpacity = game::opacityByte(g.ScoreOpacity.m_iValue);

    // Two lines in the bottom left corner, small enough to stay apart and
    // 16 points clear of the window's edges.
    m_pHintLabel1 = game::addLabel(scene, texts->GetText(TextId::Finale), {60.0f, 54.0f}, 9);
    m_pHintLabel1->setAnchorPoint({0.5f, 0.5f});
    fitHint(m_pHintLabel1);
    m_pHintLabel1->setOpacity(scoreOpacity);
    m_pHintLabel1->setColor(qe::colors::kRed);

    m_pHintLabel2 = game::addLabel(scene, texts->GetText(TextId::FullMix), {60.0f, 34.0f}, 9);
    m_pHintLabel2->setAnchorPoint({0.5f, 0.5f});
    fitHint(m_pHintLabel2);
    m_pHintLabel2->setOpacity(scoreOpacity);
    m_pHintLabel2->setColor(qe::colors::kRed);

    m_pLaunchHint =
        game::addLabel(scene, texts->GetText(TextId::LaunchHint),
                       {win.width * 0.5f, g.BlasterElevation.m_fValue + g.BlasterBallOffset.m_fValue + 40.0f}, 10);
    m_pLaunchHint->setScale(0.7f);

    m_bIntro = true;
    m_iIntroFrames = 0;
}

void IntroHints::buildDragHints(qe::Node* scene, float blasterX) {
    GameText* texts = GameText::sharedManager();
    const float y = GameGlobal::inst().BlasterElevation.m_fValue;
    m_pDragHintLeft = game::addLabel(scene, texts->GetText(TextId::DragHint), {blasterX - kDragHintOffset, y}, 10);
    m_pDragHintLeft->setScale(0.7f);
    m_pDragHintRight = game::addLabel(scene, texts->GetText(TextId::DragHint), {blasterX + kDragHintOffset, y}, 10);
    m_pDragHintRight->setScale(0.7f);
}

void IntroHints::tickIntroHints(float dt, float blasterX) {
    if (!m_bIntro) return;
    const float elevation = GameGlobal::inst().BlasterElevation.m_fValue;
    m_iIntroFrames += 1;
    // 16 frames on, 16 off.
    m_pLaunchHint->setVisible((m_iIntroFrames & 16) == 0);

    // The slide starts again on the first frame after the fade reaches its
    // floor.
    if (m_pDragHintLeft->opacity() == 128) {
        m_pDragHintLeft->setOpacity(255);
        m_pDragHintRight->setOpacity(255);
        m_pDragHintLeft->setPosition(blasterX - kDragHintOffset, elevation);
        m_pDragHintRight->setPosition(blasterX + kDragHintOffset, elevation);
        return;
    }
    int opacity = static_cast<int>(static_cast<float>(m_pDragHintLeft->opacity()) - 64.0f * dt);
    if (opacity < 128) opacity = 128;
    m_pDragHintLeft->setOpacity(static_cast<std::uint8_t>(opacity));
    m_pDragHintRight->setOpacity(static_cast<std::uint8_t>(opacity));
    m_pDragHintLeft->setPosition(m_pDragHintLeft->position().x - 64.0f * dt, elevation);
    m_pDragHintRight->setPosition(m_pDragHintRight->position().x + 64.0f * dt, elevation);
}

void IntroHints::tickCornerHints(bool blink) {
    if (blink) {
        m_iHintFrames += 1;
        // 4 frames on, 4 off.
        const bool on = (m_iHintFrames & 4) != 0;
        m_pHintLabel1->setVisible(on);
        m_pHintLabel2->setVisible(on);
    } else {
        m_iHintFrames = 0;
        m_pHintLabel1->setVisible(false);
        m_pHintLabel2->setVisible(false);
    }
}

void IntroHints::launched() {
    m_pLaunchHint->setVisible(false);
    m_bIntro = false;
    m_iIntroFrames = 0;
}

void IntroHints::dragged() {
    m_pDragHintLeft->setVisible(false);
    m_pDragHintRight->setVisible(false);
}

void IntroHints::hideLaunchHint() {
    if (m_pLaunchHint) m_pLaunchHint->setVisible(false);
}

}  // namespace qov
