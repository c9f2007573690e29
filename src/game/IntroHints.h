#pragma once
// The hints a game opens with and the ones of the bottom left corner. Until
// the ball is first launched the launch hint blinks above the Blaster and
// the drag hints slide out from either side of it, fading, and start again;
// the first drag puts the drag hints away. The two corner lines blink while
// the music asks for them. The labels are children of the scene.

#include "engine/Geometry.h"

namespace qe {
class BitmapLabel;
class Node;
}  // namespace qe

namespace qov {

class IntroHints {
public:
    // The corner hints and the launch hint, added to `scene` (its width
    // `win.width`, points); the opening hints are on.
    void build(qe::Node* scene, const qe::Size& win);
    // The drag hints either side of the Blaster at x `blasterX` (points);
    // made once the Blaster stands.
    void buildDragHints(qe::Node* scene, float blasterX);

    // One frame of the opening hints, while they are on; `blasterX` is
    // where a restarted slide begins.
    void tickIntroHints(float dt, float blasterX);
    // One frame of the corner hints: they blink while `blink`, else hide.
    void tickCornerHints(bool blink);

    // The ball is launched: the opening hints are over.
    void launched();
    // The Blaster is dragged: the drag hints go.
    void dragged();
    // The launch hint hides until the next frame of play (pause).
    void hideLaunchHint();

    bool intro() const { return m_bIntro; }
    const qe::BitmapLabel* launchHint() const { return m_pLaunchHint; }
    const qe::BitmapLabel* dragHintLeft() const { return m_pDragHintLeft; }
    const qe::BitmapLabel* dragHintRight() const { return m_pDragHintRight; }
    const qe::BitmapLabel* hintLabel1() const { return m_pHintLabel1; }
    const qe::BitmapLabel* hintLabel2() const { return m_pHintLabel2; }

private:
    // Children of the scene.
    qe::BitmapLabel* m_pLaunchHint = nullptr;
    qe::BitmapLabel* m_pDragHintLeft = nullptr;
    qe::BitmapLabel* m_pDragHintRight = nullptr;
    qe::BitmapLabel* m_pHintLabel1 = nullptr;
    qe::BitmapLabel* m_pHintLabel2 = nullptr;
    bool m_bIntro = false;  // the opening hints show
    int m_iIntroFrames = 0;
    int m_iHintFrames = 0;  // blink counter of the corner hints
};

}  // namespace qov
