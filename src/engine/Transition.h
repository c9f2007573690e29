#pragma once
// Scene changes that take time. While one runs, both scenes are on stage
// and touches are off; at its end the incoming scene replaces it.

#include "engine/Layer.h"
#include "engine/Scene.h"

namespace qe {

class TransitionScene : public Scene {
public:
    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void draw(Canvas& renderer, const AffineTransform& world) override;
    Node* inScene() const { return m_pIn.get(); }
    Node* outScene() const { return m_pOut.get(); }
    float duration() const { return m_fDuration; }

protected:
    bool initWithDuration(float seconds, Node* incoming);
    // Ends the transition: the incoming scene takes its place next frame.
    void finish();
    void hideOutShowIn();

    RefPtr<Node> m_pIn;
    RefPtr<Node> m_pOut;
    float m_fDuration = 0.0f;
};

// The outgoing scene fades to a colour over half the time, then the
// incoming scene fades in from it.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float seconds, Node* incoming, Color3B color = colors::kBlack);
    void onEnter() override;
    void onExit() override;

private:
    Color3B m_color;
    LayerColor* m_pCurtain = nullptr;
};

}  // namespace qe
