// Includes a header of a layer above its own.
#include "app/DesktopRun.h"
