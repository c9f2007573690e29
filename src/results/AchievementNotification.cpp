/*
 * Runs the achievement banner as a small state machine driven by tick: idle, slide in, show, slide
 * out, idle again. showNotification only queues; an idle tick takes the front entry through
 * setNotification and starts the slide. setPos moves the four parts together, and m_position holds
 * the place they share, so a replaced icon appears where the banner is.
 */
#include "results/AchievementNotification.h"

#include <algorithm>
#include <cstdio>

#include "engine/Node.h"

namespace qov {

namespace {

constexpr const char* kBannerFrame = "ACH_INGAME_.png";
constexpr const char* kFirstIcon = "ACH_1.png";
constexpr const char* kFont = "MoxaOnePage.fnt";
constexpr int kLabelZOrder = 101;

// The banner rests just off the left edge and slides this far in (points).
constexpr float kHiddenX = -163.0f;
constexpr float kShownX = 163.0f;
// 163 - (-163) = 326 points of travel, the same in both directions.
constexpr float kSlideDistance = kShownX - kHiddenX;

// Offsets from the banner's centre (points).
constexpr float kIconOffsetX = -136.0f;
constexpr float kTitleOffsetX = -20.0f;
constexpr float kPointsOffsetX = 105.0f;

}  // namespace

// Everything starts at the hidden place. A null parent is allowed: the parts are still made and
// moved, just not attached.
AchievementNotification::AchievementNotification(qe::Node* scene, qe::Node* sheetNode)
    : m_pScene(scene), m_pSheet(sheetNode), m_position(kHiddenX, kBannerY) {
    m_pBanner = qe::Sprite::createWithSpriteFrameName(kBannerFrame);
    if (m_pBanner) {
        m_pBanner->setPosition(m_position);
        if (m_pSheet) m_pSheet->addChild(m_pBanner.get());
    }
    m_pIcon = qe::Sprite::createWithSpriteFrameName(kFirstIcon);
    if (m_pIcon) {
        m_pIcon->setPosition(m_position.x + kIconOffsetX, m_position.y);
        if (m_pSheet) m_pSheet->addChild(m_pIcon.get());
    }
    // The first texts are never seen: the banner moves in only after
    // setNotification has replaced them.
    m_pTitle = qe::BitmapLabel::create("Sixteen Characte", kFont);
    m_pTitle->setPosition(m_position.x + kTitleOffsetX, m_position.y);
    m_pTitle->setScale(0.9f);
    m_pPoints = qe::BitmapLabel::create("100", kFont);
    m_pPoints->setPosition(m_position.x + kPointsOffsetX, m_position.y);
    if (m_pScene) {
        m_pScene->addChild(m_pTitle.get(), kLabelZOrder);
        m_pScene->addChild(m_pPoints.get(), kLabelZOrder);
    }
}

// The sprites and labels stay with their parents and go with the scene.
AchievementNotification::~AchievementNotification() { m_qPending.clear(); }

void AchievementNotification::showNotification(const std::string& image, const std::string& text, int points) {
    m_qPending.push_back(achvNotification{image, text, points});
}

void AchievementNotification::setNotification() {
    // front() on an empty deque is undefined, and this method can be called from outside tick.
    if (m_qPending.empty()) return;
    const achvNotification& entry = m_qPending.front();
    // The old icon has to leave the sheet before m_pIcon is reassigned, or it would stay there
    // beside the new one.
    if (m_pIcon) m_pIcon->removeFromParent(true);
    // A missing icon frame leaves the banner without an icon.
    m_pIcon = qe::Sprite::createWithSpriteFrameName(entry.m_strImage);
    if (m_pIcon) {
        m_pIcon->setPosition(m_position.x + kIconOffsetX, m_position.y);
        if (m_pSheet) m_pSheet->addChild(m_pIcon.get());
    }
    m_pTitle->setString(entry.m_strText);
    char points[16];
    std::snprintf(points, sizeof points, "%d", entry.m_iPoints);
    m_pPoints->setString(points);
    // entry refers into the queue, so it is dropped only after its last use.
    m_qPending.pop_front();
}

void AchievementNotification::setPos(float x, float y) {
    // Recorded even when the banner has no sprite: bannerPosition and the slides rely on it.
    m_position = {x, y};
    if (m_pBanner) m_pBanner->setPosition(x, y);
    if (m_pIcon) m_pIcon->setPosition(x + kIconOffsetX, y);
    m_pTitle->setPosition(x + kTitleOffsetX, y);
    m_pPoints->setPosition(x + kPointsOffsetX, y);
}

void AchievementNotification::tick(float dt) {
    // There is no return after picking up an entry, so this same tick's dt already moves the
    // banner.
    if (m_iState == kBannerIdle) {
        if (m_qPending.empty()) return;
        setNotification();
        m_fTimer = 0.0f;
        m_iState = kBannerSlideIn;
    }
    m_fTimer += dt;
    switch (m_iState) {
        case kBannerSlideIn: {
            // Halfway, at 0.25 of 0.5 seconds, x is 0.5 * 326 - 163 = 0. A long frame would
            // overshoot, hence the clamp.
            const float x = std::min(m_fTimer / m_fSlideTime * kSlideDistance + kHiddenX, kShownX);
            setPos(x, m_position.y);
            // Past the slide time the clamp has already put the banner exactly at kShownX, so the
            // show state need not move it. The timer restarts at zero, and time left over from
            // this frame is not carried on.
            if (m_fTimer > m_fSlideTime) {
                m_fTimer = 0.0f;
                m_iState = kBannerShow;
            }
            break;
        }
        case kBannerShow:
            if (m_fTimer > m_fShowTime) {
                m_fTimer = 0.0f;
                m_iState = kBannerSlideOut;
            }
            break;
        case kBannerSlideOut: {
            // The slide in mirrored: at 0.25 seconds x is 163 - 163 = 0, and the clamp ends it
            // exactly at kHiddenX.
            const float x = std::max(kShownX - m_fTimer / m_fSlideTime * kSlideDistance, kHiddenX);
            setPos(x, m_position.y);
            if (m_fTimer > m_fSlideTime) {
                m_fTimer = 0.0f;
                // The next queued entry is picked up on the following tick, once the banner is off
                // screen.
                m_iState = kBannerIdle;
            }
            break;
        }
        default: break;
    }
}

}  // namespace qov
