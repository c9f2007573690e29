#pragma once
// What pausing shows and keeps: the paused flag, the full-screen overlay,
// the "paused" title and its line below, the pause button and the menu with
// resume and main menu. The scene builds the nodes where its set-up order
// puts them (the order decides what draws over what) and hands them here.

namespace qe {
class BitmapLabel;
class Menu;
class Sprite;
}  // namespace qe

namespace qov {

class PauseControls {
public:
    void setOverlay(qe::Sprite* overlay) { m_pPauseOverlay = overlay; }
    void setLabels(qe::BitmapLabel* title, qe::BitmapLabel* below) {
        m_pPausedLabel = title;
        m_pPausedSubLabel = below;
    }
    void setMenus(qe::Menu* button, qe::Menu* menu) {
        m_pPauseButtonMenu = button;
        m_pPauseMenu = menu;
    }

    bool paused() const { return m_bInPause; }
    void setPaused(bool paused) { m_bInPause = paused; }
    // Shows or hides the overlay, the title and the menu.
    void show(bool shown);
    void hideMenu();

    qe::Sprite* overlay() const { return m_pPauseOverlay; }
    qe::BitmapLabel* title() const { return m_pPausedLabel; }
    qe::BitmapLabel* subtitle() const { return m_pPausedSubLabel; }
    qe::Menu* button() const { return m_pPauseButtonMenu; }
    qe::Menu* menu() const { return m_pPauseMenu; }

private:
    bool m_bInPause = false;
    qe::Sprite* m_pPauseOverlay = nullptr;  // children of the scene
    qe::BitmapLabel* m_pPausedLabel = nullptr;
    qe::BitmapLabel* m_pPausedSubLabel = nullptr;
    qe::Menu* m_pPauseButtonMenu = nullptr;
    qe::Menu* m_pPauseMenu = nullptr;
};

}  // namespace qov
