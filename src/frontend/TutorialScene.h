#pragma once
// Three full-screen pictures with captions; a touch shows the next one, a
// touch on the last leaves: into the game when opened from the main menu,
// back to the options when opened from there.

#include <vector>

#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

namespace qov {

class TutorialScene : public qe::Layer {
public:
    static qe::Scene* scene();
    static TutorialScene* node();
    bool init() override;

    // 1: opened from the main menu's start (the game follows); 0: opened
    // from the options. Set right after making the scene.
    static void SetTutorialType(int type) { s_iTutorialType = type; }
    static int TutorialType() { return s_iTutorialType; }

    // Back where it was opened from: the options, or the main menu.
    bool keyBackClicked() override;

    // Turns touches on, a moment after the screen appears.
    void enableTouch();
    void touchesBegan(const qe::TouchSet& touches) override;
    // Shows page `index` (from 0) alone, as the page turns reach it; an
    // index without a page changes nothing. For screenshots and tests.
    void showPage(int index);

    qe::Size m_sWinSize;
    int m_iPage = 0;
    std::vector<qe::Sprite*> m_vPages;  // children of the layer

private:
    static int s_iTutorialType;
};

}  // namespace qov
