#include "engine/Canvas.h"
#include <SDL.h>
