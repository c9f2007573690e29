#include "frontend/MenuEvents.h"

#include <vector>

namespace qov {

namespace {
// Made on first use: listeners sign on during static start-up.
std::vector<MenuListener>& listeners() {
    static std::vector<MenuListener> s_listeners;
    return s_listeners;
}
}  // namespace

void listenToMenus(MenuListener listener) {
    if (listener) listeners().push_back(std::move(listener));
}

void tellMenuEvent(MenuEvent event) {
    for (const MenuListener& listener : listeners()) listener(event);
}

}  // namespace qov
