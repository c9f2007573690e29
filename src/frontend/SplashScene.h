#pragma once
// The first picture of a run: shown for 1.5 s, then a 2 s fade through
// black into the language selection. It cannot be skipped.

#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/Scene.h"

namespace qov {

class SplashScene : public qe::Layer {
public:
    static qe::Scene* scene();
    static SplashScene* node();
    bool init() override;
    // The pictures its first frame shows (the backdrop's tile, the splash
    // picture): the program decodes them while its window is being made.
    static std::vector<std::string> firstFrameImages();

    void fadeOut();

    qe::Size m_sWinSize;
};

}  // namespace qov
