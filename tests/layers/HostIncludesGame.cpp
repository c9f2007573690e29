// Includes a header of a layer above its own.
#include "game/GameScene.h"

using namespace qov;
