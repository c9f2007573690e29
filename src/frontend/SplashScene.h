#pragma once
// The first picture of a run: shown for 1.5 s, then a 2 s fade through
// black into the language selection. It cannot be skipped.

#include "engine/Layer.h"

namespace qov {

class SplashScene : public qe::Layer {
public:
    static qe::Scene* scene();
    static SplashScene* node();
    bool init() override;

    void fadeOut();

    qe::Size m_sWinSize;
};

}  // namespace qov
