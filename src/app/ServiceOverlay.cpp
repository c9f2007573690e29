/*
 * Shows the local service's record as a page laid over the running scene, and supplies the panel
 * and the notice strip that go with the service screens. The page is drawn once, when open()
 * creates it, and does not follow later changes; opening it again draws it afresh. A touch
 * anywhere ends it through closeOpen(). The panel fills z-orders 0 and 1 of the layer it is given,
 * so callers put their own content at 2 or above.
 */
#include "app/ServiceOverlay.h"

#include <cstdio>

#include "app/DashboardTexts.h"
#include "engine/Actions.h"
#include "engine/BitmapLabel.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TouchDispatcher.h"
#include "frontend/ScreenParts.h"
#include "host/LocalService.h"
#include "replay/ReplayRecorder.h"
#include "results/Achievements.h"
#include "results/ScoreText.h"
#include "text/GameText.h"

using namespace qov;

namespace app {

namespace {

constexpr const char* kFont = "MoxaOnePage.fnt";
// Points to the overlay without owning it; the scene holds it.
DashboardOverlay* s_pOpen = nullptr;

// Draws at the given scale without a width limit, so the caller must leave room for the longest
// text.
qe::BitmapLabel* addText(qe::Node* parent, const std::string& text, qe::Point at, float scale, qe::Color3B colour,
                         float anchorX = 0.0f) {
    qe::BitmapLabel* label = qe::BitmapLabel::create(text, kFont);
    label->setAnchorPoint({anchorX, 0.5f});
    label->setPosition(at);
    label->setScale(scale);
    label->setColor(colour);
    parent->addChild(label, 2);
    return label;
}

}  // namespace

DashboardOverlay* DashboardOverlay::current() { return s_pOpen; }

// Replaces an open overlay, but without a running scene returns null and leaves things as they
// are.
DashboardOverlay* DashboardOverlay::open(const qhost::LocalService& service) {
    qe::Node* scene = qe::Director::inst()->runningScene();
    if (!scene) return nullptr;
    closeOpen();
    auto* overlay = new DashboardOverlay();
    overlay->initWithService(service);
    overlay->autorelease();
    scene->addChild(overlay, kZOrder);
    s_pOpen = overlay;
    return overlay;
}

bool DashboardOverlay::closeOpen() {
    if (!s_pOpen) return false;
    DashboardOverlay* overlay = s_pOpen;
    // Forgotten first, so that nothing finds the overlay through current() while it is being
    // removed.
    s_pOpen = nullptr;
    overlay->removeFromParent(true);
    return true;
}

// Reads all it needs from the service here and keeps no reference to it, so the service matters
// only during this call.
bool DashboardOverlay::initWithService(const qhost::LocalService& service) {
    qe::Layer::init();
    setTouchEnabled(true);
    const qe::Size win = qe::Director::inst()->winSize();
    addServicePanel(this);

    // In the player's language, in the words and letter case of the online
    // dashboard and the game's own screens.
    const std::string& lang = replay::ReplayRecorder::inst().language();
    addText(this, dashText(DashText::Profile, lang), {win.width * 0.5f, win.height - 32}, 0.8f, {63, 224, 255}, 0.5f);

    // Achievements in two columns of fifteen, in the game's order.
    const Achievements& achievements = Achievements::inst();
    int unlocked = 0;
    for (int i = 0; i < Achievements::kAchievementCount; ++i) {
        const achvEntry& entry = achievements.m_aEntries[i];
        const bool done = service.isUnlocked(entry.m_strId);
        // A bool adds 1 or 0, so the count under the scores comes from the same answers as the
        // colours.
        unlocked += done;
        // i / 15 is the column and i % 15 the line: i = 17 goes to x = 28 + 152 = 180 and 33
        // points below the first line.
        const float x = 28.0f + static_cast<float>(i / 15) * 152.0f;
        const float y = win.height - 58.0f - static_cast<float>(i % 15) * 16.5f;
        // Without its picture an achievement keeps its text in the same place, as the text starts
        // 11 points from the icon's centre either way.
        if (qe::SpriteFrame* frame = qe::SpriteFrameCache::inst()->findSpriteFrame(entry.m_strImage)) {
            qe::Sprite* icon = qe::Sprite::createWithSpriteFrame(frame);
            icon->setScale(0.45f);
            icon->setPosition(x, y);
            if (!done) {
                icon->setColor({90, 90, 90});
                icon->setOpacity(140);
            }
            addChild(icon, 2);
        }
        std::string text = entry.m_strText.empty() ? achievements.m_aNames[i] : entry.m_strText;
        const float percent = service.percentComplete(entry.m_strId);
        // Progress shows only on the way: not once unlocked, and not at zero. The cast cuts the
        // fraction off, so 99.7 reads 99% and does not look finished.
        if (!done && percent > 0.0f) {
            char progress[16];
            std::snprintf(progress, sizeof progress, " %d%%", static_cast<int>(percent));
            text += progress;
        }
        addText(this, text, {x + 11, y}, 0.36f, done ? qe::Color3B{255, 255, 255} : qe::Color3B{120, 130, 150});
    }
    // The ten best posted scores, and the count of unlocks under them.
    const float scoresX = 346.0f;
    char count[48];
    std::snprintf(count, sizeof count, " %d / %d", unlocked, Achievements::kAchievementCount);
    addText(this, dashText(DashText::Achievements, lang) + count, {scoresX, 48}, 0.42f, {63, 224, 255});
    addText(this, GameText::sharedManager()->GetText(TextId::HighScores), {scoresX, win.height - 58}, 0.45f,
            {255, 226, 61});
    const auto& scores = service.bestScores();
    // Printed in the order the service gives, without sorting. The tenth line lies 9 * 19 = 171
    // points under the first.
    for (size_t k = 0; k < scores.size() && k < 10; ++k) {
        char line[48];
        std::snprintf(line, sizeof line, "%zu. %s", k + 1, scoreWithCommas(scores[k]).c_str());
        addText(this, line, {scoresX, win.height - 80.0f - static_cast<float>(k) * 19.0f}, 0.42f, {255, 255, 255});
    }
    if (scores.empty())
        addText(this, dashText(DashText::EmptyBoard, lang), {scoresX, win.height - 80}, 0.42f, {120, 130, 150});
    // Any touch closes it, as a touch goes on from the credits and the high
    // scores: the same hint, in the same words.
    addText(this, GameText::sharedManager()->GetText(TextId::TapToContinue), {win.width - 28, 26}, 0.36f,
            {150, 175, 215}, 1.0f);
    return true;
}

void DashboardOverlay::registerWithTouchDispatcher() {
    qe::Director::inst()->touchDispatcher().addTargetedHandler(this, kTouchPriority, true);
}

// Claims every touch, so the release comes here too.
bool DashboardOverlay::touchBegan(qe::Touch*) { return true; }

// Where the touch ends makes no difference. The overlay may be gone once closeOpen() returns, so
// nothing may follow it.
void DashboardOverlay::touchEnded(qe::Touch*) { closeOpen(); }

// Clears the pointer when the overlay leaves with its scene; the comparison spares a newer
// overlay's pointer.
void DashboardOverlay::onExit() {
    if (s_pOpen == this) s_pOpen = nullptr;
    qe::Layer::onExit();
}

void addServicePanel(qe::Layer* layer) {
    const qe::Size win = qe::Director::inst()->winSize();
    // Dark enough that the screen underneath does not show through the
    // panel's 85 %.
    layer->addChild(qe::LayerColor::create({5, 7, 15, 240}), 0);
    // The front end's own panel picture: rounded, deep blue at 85 %, a
    // cyan rim, as every other screen and overlay has it.
    if (qe::Sprite* panel = qe::Sprite::create(qov::screen::kBackground)) {
        panel->setPosition(win.width * 0.5f, win.height * 0.5f);
        layer->addChild(panel, 1);
        return;
    }
    // Without the picture, the same colours square.
    qe::LayerColor* rim = qe::LayerColor::create({63, 224, 255, 255}, {win.width - 28, win.height - 28});
    rim->setPosition(14, 14);
    layer->addChild(rim, 1);
    qe::LayerColor* panel = qe::LayerColor::create({14, 26, 58, 255}, {win.width - 32, win.height - 32});
    panel->setPosition(16, 16);
    layer->addChild(panel, 1);
}

// Belongs to the scene running now and goes away with it. Without a scene the notice is dropped,
// not kept for later. A second one within three seconds is laid over the first.
void showNotice(const std::string& text) {
    qe::Node* scene = qe::Director::inst()->runningScene();
    if (!scene) return;
    const qe::Size win = qe::Director::inst()->winSize();
    qe::LayerColor* strip = qe::LayerColor::create({14, 26, 58, 220}, {win.width, 26});
    strip->setPosition(0, win.height - 26);
    qe::BitmapLabel* label = qe::BitmapLabel::create(text, kFont);
    if (!label) return;
    // One line, narrowed to fit a long reason.
    const float width = label->contentSize().width;
    // Shrinks only when the usual 0.45 would leave less than 8 points at either side. In a window
    // 480 wide, a label of 1200 would take 540, over the 464 allowed, so its scale becomes 464 /
    // 1200, about 0.39.
    label->setScale(width * 0.45f > win.width - 16.0f ? (win.width - 16.0f) / width : 0.45f);
    label->setPosition(win.width * 0.5f, 13);
    strip->addChild(label);
    // One above the service screens, so it can be read while one of them is open.
    scene->addChild(strip, DashboardOverlay::kZOrder + 1);
    // After three seconds the strip is removed, and the label, being its child, goes with it.
    strip->runAction(qe::Sequence::create(
        {qe::DelayTime::create(3.0f), qe::CallFunc::create([](qe::Node* node) { node->removeFromParent(true); })}));
}

}  // namespace app
