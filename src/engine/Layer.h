#pragma once
// A layer fills the window and can take touches: as sets of touches
// (the standard multi-touch handlers) or, for menus, one touch at a time.
// It takes touches only while on stage and touch-enabled.

#include "engine/Node.h"
#include "engine/Touch.h"

namespace qe {

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

    bool isTouchEnabled() const { return m_bTouchEnabled; }
    void setTouchEnabled(bool enabled);

    // Standard (multi-touch) handlers.
    virtual void touchesBegan(const TouchSet& touches) {}
    virtual void touchesMoved(const TouchSet& touches) {}
    virtual void touchesEnded(const TouchSet& touches) {}
    virtual void touchesCancelled(const TouchSet& touches) {}

    // Targeted handlers, used when the layer registers itself as targeted.
    virtual bool touchBegan(Touch* touch) { return false; }
    virtual void touchMoved(Touch* touch) {}
    virtual void touchEnded(Touch* touch) {}
    virtual void touchCancelled(Touch* touch) {}

    // The back key (Escape on the desktop): goes back a screen and answers
    // true, or answers false where the layer has no back.
    virtual bool keyBackClicked() { return false; }

    void onEnter() override;
    void onExit() override;

protected:
    // Standard by default; menus register targeted.
    virtual void registerWithTouchDispatcher();

    bool m_bTouchEnabled = false;
};

// A layer that is a solid colour (fades, overlays).
class LayerColor : public Layer {
public:
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, Size size);
    void draw(Canvas& renderer, const AffineTransform& world) override;
};

}  // namespace qe
