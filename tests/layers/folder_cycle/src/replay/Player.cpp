#include "game/Colour.h"

using namespace qov;
