// The achievements' part in the menus: a language just read names them in
// its texts, and seeing the credits unlocks one.

#include "frontend/MenuEvents.h"
#include "results/Achievements.h"

namespace qov {

namespace {

const qov::MenuListening kAchievementsListen([](qov::MenuEvent event) {
    switch (event) {
        case qov::MenuEvent::LanguageLoaded: Achievements::inst().Initialise(); break;
        case qov::MenuEvent::CreditsShown: Achievements::inst().Unlock("Credits"); break;
    }
});

}  // namespace

}  // namespace qov
