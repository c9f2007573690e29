#pragma once
// The in-game banner for a newly unlocked achievement: it slides in from
// the left edge near the top of the field, shows the icon, the text and
// the points, and slides out again. Unlocks that arrive meanwhile wait in
// a queue and follow one after another. The game scene owns it and ticks it
// every frame it is not paused.

#include <deque>
#include <string>

#include "engine/BitmapLabel.h"
#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"

namespace qe {
class Node;
}

namespace qov {

// One queued banner.
struct achvNotification {
    std::string m_strImage;  // sprite-frame name of the icon
    std::string m_strText;
    int m_iPoints = 0;
};

class AchievementNotification {
public:
    enum {
        kBannerSlideIn = 0,
        kBannerShow = 1,
        kBannerSlideOut = 2,
        kBannerIdle = 3,
    };

    // The banner's centre line (points from the bottom). Not at the bottom,
    // where it would hide the score and the Blaster's lane for 2.5 s: just
    // under the pause button and clear of the chain counter (at the right,
    // beyond the banner's end), over the top of the ships' band.
    static constexpr float kBannerY = 262.0f;

    // `scene` takes the two labels, `sheetNode` (the achievements sheet's
    // batch) the banner and the icon.
    AchievementNotification(qe::Node* scene, qe::Node* sheetNode);
    ~AchievementNotification();
    AchievementNotification(const AchievementNotification&) = delete;
    AchievementNotification& operator=(const AchievementNotification&) = delete;

    // Queues a banner; the next tick while idle shows it.
    void showNotification(const std::string& image, const std::string& text, int points);
    // Loads the front entry into the banner and drops it from the queue.
    void setNotification();
    // Banner at (x, y) in screen points, the icon, text and points beside it.
    void setPos(float x, float y);
    void tick(float dt);

    int state() const { return m_iState; }
    // Where the banner is (even when its frame is missing).
    qe::Point bannerPosition() const { return m_position; }
    size_t pendingCount() const { return m_qPending.size(); }

    qe::Node* m_pScene;
    qe::Node* m_pSheet;
    qe::RefPtr<qe::Sprite> m_pBanner;
    qe::RefPtr<qe::Sprite> m_pIcon;
    qe::RefPtr<qe::BitmapLabel> m_pTitle;
    qe::RefPtr<qe::BitmapLabel> m_pPoints;
    std::deque<achvNotification> m_qPending;
    int m_iState = kBannerIdle;
    float m_fSlideTime = 0.5f;  // seconds
    float m_fShowTime = 1.5f;   // seconds
    float m_fTimer = 0.0f;      // seconds in the current state

private:
    qe::Point m_position;  // the banner's place, kept apart from its sprite
};

}  // namespace qov
