// Reaches past the layer's include root: SDL through the system's paths,
// the program's header through "..", and the platforms of the other builds.
#include <SDL2/SDL.h>
#include <emscripten.h>
#include <jni.h>
#include <windows.h>
#include "../app/ManPage.h"
#include "engine/Node.h"
#include "engine/sdl/NativeSdl.h"
