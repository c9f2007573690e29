#pragma once
// What recording and playing back need of the game, which stands above
// this folder: the game hands them over itself when the program loads
// (game/ReplayHooks.cpp), so nothing here includes it.

#include <functional>

#include "engine/InputTap.h"
#include "engine/Scene.h"
#include "replay/ReplayFile.h"

namespace qe {
class Scene;
}

namespace qov {

namespace replay {

struct GameHooks {
    // Sets the game up as the header says and makes its scene, not yet on
    // stage; nullptr when it could not be made.
    std::function<qe::Scene*(const Header&)> make;
    // Gives the game on stage a pause or resume key.
    std::function<void(qe::OutsideEvent)> key;
    // Whether the process's colour generator has been made (and the
    // random numbers seeded again by it).
    std::function<bool()> colourMade;
    // Keeps the process-wide values make() replaces (the seed override,
    // the first track, the last touch time, whether the colour generator
    // was made), and gives them back after the playback.
    std::function<void()> borrow;
    std::function<void()> giveBack;
};

void setGameHooks(GameHooks hooks);
const GameHooks& gameHooks();

}  // namespace replay

}  // namespace qov
