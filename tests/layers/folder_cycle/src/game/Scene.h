#pragma once
#include "replay/Recorder.h"

using namespace qov;
