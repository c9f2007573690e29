#include "replay/GameHooks.h"

namespace qov {

namespace replay {

namespace {
// Made on first use: the game hands its hooks over during static start-up.
GameHooks& hooks() {
    static GameHooks s_hooks;
    return s_hooks;
}
}  // namespace

void setGameHooks(GameHooks given) { hooks() = std::move(given); }
const GameHooks& gameHooks() { return hooks(); }

}  // namespace replay

}  // namespace qov
