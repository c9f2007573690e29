/*
 * Creates layers at window size and keeps their touch registration in step with being on stage and
 * touch-enabled. Turning touch on or off while the layer is running takes effect at once;
 * otherwise the flag is only stored, and onEnter acts on it. Both paths register through the same
 * virtual method, so a subclass that overrides it chooses its kind of handler once.
 */
#include "engine/Layer.h"

#include "engine/Canvas.h"
#include "engine/Director.h"
#include "engine/TouchDispatcher.h"

namespace qe {

Layer* Layer::create() {
    auto* layer = new Layer();
    if (!layer->init()) {
        // Not yet autoreleased, so a failed layer is deleted directly.
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool Layer::init() {
    setContentSize(Director::inst()->winSize());
    setAnchorPoint({0.5f, 0.5f});
    setIgnoreAnchorPointForPosition(true);
    return true;
}

void Layer::setTouchEnabled(bool enabled) {
    if (m_bTouchEnabled == enabled) return;
    m_bTouchEnabled = enabled;
    if (!m_bRunning) return;
    if (enabled)
        registerWithTouchDispatcher();
    else
        Director::inst()->touchDispatcher().removeHandler(this);
}

void Layer::registerWithTouchDispatcher() { Director::inst()->touchDispatcher().addStandardHandler(this); }

void Layer::onEnter() {
    if (m_bTouchEnabled) registerWithTouchDispatcher();
    Node::onEnter();
}

void Layer::onExit() {
    if (m_bTouchEnabled) Director::inst()->touchDispatcher().removeHandler(this);
    Node::onExit();
}

LayerColor* LayerColor::create(const Color4B& color) { return create(color, Director::inst()->winSize()); }

LayerColor* LayerColor::create(const Color4B& color, Size size) {
    auto* layer = new LayerColor();
    layer->init();
    // Must follow init, which sets the window's size.
    layer->setContentSize(size);
    layer->setColor({color.r, color.g, color.b});
    layer->setOpacity(color.a);
    layer->autorelease();
    return layer;
}

void LayerColor::draw(Canvas& renderer, const AffineTransform& world) {
    renderer.drawSolidQuad(m_contentSize, world, color4());
}

}  // namespace qe
