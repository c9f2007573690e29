#include "engine/../platform/Runner.h"
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>
