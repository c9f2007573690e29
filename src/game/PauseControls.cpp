/*
 * Switches the visibility of whichever pause nodes have been handed over; a null one is skipped,
 * and the paused flag stays as it was.
 */
#include "game/PauseControls.h"

#include "engine/BitmapLabel.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"

namespace qov {

void PauseControls::show(bool shown) {
    if (m_pPauseOverlay) m_pPauseOverlay->setVisible(shown);
    if (m_pPausedLabel) m_pPausedLabel->setVisible(shown);
    if (m_pPauseMenu) m_pPauseMenu->setVisible(shown);
}

void PauseControls::hideMenu() {
    if (m_pPauseMenu) m_pPauseMenu->setVisible(false);
}

}  // namespace qov
