// Includes a header of a layer above its own.
#include "platform/Renderer.h"
