#pragma once
// The two volumes, set with sliders and stored at once (and flushed when
// the screen is left), and two buttons: back to the main menu and replay
// the tutorial.

#include "engine/BitmapLabel.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/Scene.h"

namespace qov {

class Slider;

class OptionsScene : public qe::Layer {
public:
    static qe::Scene* scene();
    static OptionsScene* node();
    bool init() override;
    // Leaving the screen, by a button or otherwise, flushes a changed volume.
    void onExit() override;

    // Slider call-backs: the sender is the released thumb.
    void bgSliderCallback(qe::Node* sender);
    void fxSliderCallback(qe::Node* sender);
    // Buttons.
    void showMainMenu(qe::Node* sender);
    void showTutorial(qe::Node* sender);
    // As the back button.
    bool keyBackClicked() override;

    // The entrance chain: each runs when the slide before it ends.
    void logoMoveDone();
    void bgmMoveDone();
    void sfxMoveDone();
    void backDone();

    qe::Size m_sWinSize;
    Slider* m_pMusicSlider = nullptr;
    Slider* m_pEffectsSlider = nullptr;
    qe::MenuItemImage* m_pBackItem = nullptr;
    qe::MenuItemImage* m_pTutorialItem = nullptr;
    qe::BitmapLabel* m_pBackLabel = nullptr;
    qe::BitmapLabel* m_pTutorialLabel = nullptr;
    bool m_bVolumeStored = false;  // a slider stored a volume not yet flushed
};

}  // namespace qov
