#include "game/Colour.h"
