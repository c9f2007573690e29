// A game file that reaches for SDL itself.
#include <SDL.h>
#include "engine/Node.h"
