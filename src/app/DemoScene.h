#pragma once
// A first scene that shows the engine at work (pictures, sheet frames,
// text, a button, actions) until the game's own front end replaces it.

#include "engine/BitmapLabel.h"
#include "engine/Layer.h"

namespace app {

class DemoScene : public qe::Layer {
public:
    static qe::Scene* scene();
    bool init() override;
    void tick(float dt);

private:
    qe::BitmapLabel* m_pClock = nullptr;
    int m_iPresses = 0;
    float m_fTime = 0.0f;
};

}  // namespace app
