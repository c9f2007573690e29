// Includes a header of a layer above its own.
#include "config/GameGlobal.h"

using namespace qov;
