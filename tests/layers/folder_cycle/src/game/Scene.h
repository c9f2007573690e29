#pragma once
#include "replay/Recorder.h"
