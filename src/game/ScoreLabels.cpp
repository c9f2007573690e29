#include "game/ScoreLabels.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "config/GameGlobal.h"
#include "engine/BitmapLabel.h"
#include "game/GameLabel.h"
#include "results/ScoreText.h"
#include "text/GameText.h"

namespace qov {

namespace {

// HUD texts keep this far from the window's edges (points).
constexpr float kHudMargin = 16.0f;
constexpr std::uint8_t kBigLabelOpacity = 64;

// A language text that asks for the score ("%llu") gets it; any other text
// is shown as it stands. Texts come from files, so they are never formats.
std::string fillScore(const char* text, unsigned long long score) {
    std::string out = text;
    const std::size_t at = out.find("%llu");
    if (at != std::string::npos) {
        char digits[32];
        std::snprintf(digits, sizeof digits, "%llu", score);
        out.replace(at, 4, digits);
    }
    return out;
}

}  // namespace

void ScoreLabels::build(qe::Node* scene, const qe::Size& win, unsigned long long score) {
    const float w = win.width;
    const float h = win.height;
    m_fViewWidth = w;
    const std::uint8_t scoreOpacity = game::opacityByte(GameGlobal::inst().ScoreOpacity.m_iValue);
    char text[64];

    m_pBugBlasterLabel = game::addLabel(scene, "0", {w - 40.0f, 100.0f}, 9);
    m_pBugBlasterLabel->setOpacity(scoreOpacity);
    m_pBugBlasterLabel->setVisible(false);

    std::snprintf(text, sizeof text, "%llu", score);
    m_pScoreLabel = game::addLabel(scene, text, {w * 0.5f, 40.0f}, 9);
    m_pScoreLabel->setOpacity(scoreOpacity);
    m_pScoreLabel->setScale(1.5f);

    // The caption over the tag counter. Both stand with their right edges
    // 16 points in from the window's, so a long word or a growing count
    // keeps clear of the frame.
    qe::BitmapLabel* caption = game::addLabel(
        scene, fillScore(GameText::sharedManager()->GetText(TextId::ScoreTags), score), {w - kHudMargin, 64.0f}, 9);
    caption->setAnchorPoint({1.0f, 0.5f});
    caption->setOpacity(scoreOpacity);
    caption->setScale(0.7f);

    // The countdown and SMASH! stand over the ball's path: faint enough
    // (a quarter) that the ball and the ships read through them.
    m_pBigLabel = game::addLabel(scene, std::string(25, ' '), {w * 0.5f, h * 0.5f + 10.0f}, 9);
    m_pBigLabel->setOpacity(kBigLabelOpacity);
    m_pBigLabel->setScale(5.0f);
    m_pBigLabel->setVisible(false);

    m_pChainLabel = game::addLabel(scene, std::string(5, ' '), {w - 30.0f, h - 15.0f}, 101);
    m_pChainLabel->setOpacity(255);
    m_pChainLabel->setColor(qe::colors::kYellow);
    m_pChainLabel->setScale(1.0f);
    m_pChainLabel->setVisible(false);

    m_pTagTotalLabel = game::addLabel(scene, "0", {w - kHudMargin, 40.0f}, 9);
    m_pTagTotalLabel->setAnchorPoint({1.0f, 0.5f});
    m_pTagTotalLabel->setOpacity(scoreOpacity);

    m_pUpgradeLabel = game::addLabel(scene, "0", {40.0f, 40.0f}, 9);
    m_pUpgradeLabel->setOpacity(scoreOpacity);
    m_pUpgradeLabel->setVisible(false);
}

void ScoreLabels::showScore(unsigned long long score, bool plus) {
    // Formatted in place: no text is made on the heap for it.
    char text[kScoreTextSize + 1];
    text[0] = '+';
    formatScoreWithCommas(score, text + 1, kScoreTextSize);
    m_pScoreLabel->setString(plus ? text : text + 1);
}

void ScoreLabels::showCounters(unsigned long long score, std::uint32_t tagTotal, unsigned int upgradeCountdown) {
    char text[32];
    showScore(score, false);
    std::snprintf(text, sizeof text, "%u", tagTotal);
    m_pTagTotalLabel->setString(text);
    showUpgradeCountdown(upgradeCountdown);
}

void ScoreLabels::showUpgradeCountdown(unsigned int countdown) {
    char text[32];
    std::snprintf(text, sizeof text, "%u", countdown);
    m_pUpgradeLabel->setString(text);
}

void ScoreLabels::showChain(int chain) {
    if (chain <= 0) return;
    char text[32];
    std::snprintf(text, sizeof text, "x%u", static_cast<unsigned>(chain));
    m_pChainLabel->setString(text);
    // Centred 30 points in from the right edge while it fits; a long chain
    // ("x104") moves left just enough to keep the HUD's margin.
    const float half = m_pChainLabel->contentSize().width * m_pChainLabel->scaleX() * 0.5f;
    m_pChainLabel->setPosition(std::min(m_fViewWidth - 30.0f, m_fViewWidth - kHudMargin - half),
                               m_pChainLabel->position().y);
    m_pChainLabel->setVisible(true);
}

void ScoreLabels::hideChain() { m_pChainLabel->setVisible(false); }

void ScoreLabels::showBugBlaster(int seconds) {
    updateBugBlaster(seconds);
    m_pBugBlasterLabel->setVisible(true);
}

void ScoreLabels::updateBugBlaster(int seconds) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", seconds);
    m_pBugBlasterLabel->setString(text);
}

void ScoreLabels::hideBugBlaster() { m_pBugBlasterLabel->setVisible(false); }

void ScoreLabels::showCountdown(const char* text) {
    m_pBigLabel->setString(text);
    m_pBigLabel->setVisible(true);
}

void ScoreLabels::hideCountdown() { m_pBigLabel->setVisible(false); }

}  // namespace qov
