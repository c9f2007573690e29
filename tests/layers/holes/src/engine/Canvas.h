// SDL in an engine header; its source may use SDL.
#include <SDL.h>
