// A game file that reaches for SDL itself.
#include "engine/Node.h"
#include <SDL.h>
