#pragma once
// What the menus tell the parts of the game that stand above them (the
// achievements): a menu names what happened, whoever cares listens, and no
// menu includes what it tells.

#include <functional>

namespace qov {

enum class MenuEvent {
    LanguageLoaded,  // a language file was just read: texts named in it are ready
    CreditsShown,
};

using MenuListener = std::function<void(MenuEvent)>;

// Adds a listener for the whole run.
void listenToMenus(MenuListener listener);
void tellMenuEvent(MenuEvent event);

struct MenuListening {
    explicit MenuListening(MenuListener listener) { listenToMenus(std::move(listener)); }
};

}  // namespace qov
