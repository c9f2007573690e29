/*
 * Runs buttons and the menu that drives them. An image item shows one of two child sprites
 * according to its selected flag and runs its call-back when activated. The menu follows one touch
 * at a time: touchBegan picks the item and stores the touch's id, touchMoved changes the item as
 * the finger moves, and touchEnded or touchCancelled closes the tracking. The highlighted item is
 * held apart from the touched one, yet both states share the item's selected flag, so the touch
 * methods and setHighlightedItem check the other state before clearing it.
 */
#include "engine/Menu.h"

#include <algorithm>
#include <cmath>

#include "engine/Canvas.h"
#include "engine/Director.h"
#include "engine/Maths.h"
#include "engine/TextureCache.h"
#include "engine/TouchDispatcher.h"

namespace qe {

// --- MenuItem

MenuItem::MenuItem() { setAnchorPoint({0.5f, 0.5f}); }

void MenuItem::activate() {
    if (!m_bEnabled || !m_callback) return;
    // Keep the item alive through a call-back that removes it.
    RefPtr<Node> keep(this);
    // Copied because the call-back may replace m_callback through setCallback, which would destroy
    // the function while it runs.
    Callback callback = m_callback;
    callback(this);
}

// --- MenuItemImage

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     Callback callback) {
    Sprite* normal = Sprite::create(normalImage);
    if (!normal) return nullptr;
    // An empty name means no selected image; the sprite overload takes nullptr for that.
    Sprite* selectedSprite = selectedImage.empty() ? nullptr : Sprite::create(selectedImage);
    return create(normal, selectedSprite, std::move(callback));
}

MenuItemImage* MenuItemImage::create(Sprite* normal, Sprite* selectedSprite, Callback callback) {
    if (!normal) return nullptr;
    auto* item = new MenuItemImage();
    item->initWithSprites(normal, selectedSprite);
    item->setCallback(std::move(callback));
    item->autorelease();
    return item;
}

bool MenuItemImage::initWithSprites(Sprite* normal, Sprite* selectedSprite) {
    m_pNormal = normal;
    m_pSelected = selectedSprite;
    // The normal image alone sets the size, and with it the touch area in itemAt and the outline
    // in drawHighlight; a larger selected image does not widen them.
    setContentSize(normal->contentSize());
    for (Sprite* image : {normal, selectedSprite}) {
        if (!image) continue;
        image->setAnchorPoint({0, 0});
        image->setPosition(0, 0);
        addChild(image);
    }
    showImage();
    return true;
}

// Picks the image from m_bSelected, so the overrides below must call the base method first and
// this after it. With a selected image present, exactly one of the two is visible.
void MenuItemImage::showImage() {
    const bool showSelected = m_bSelected && m_pSelected;
    m_pNormal->setVisible(!showSelected);
    if (m_pSelected) m_pSelected->setVisible(showSelected);
}

void MenuItemImage::selected() {
    MenuItem::selected();
    showImage();
}

void MenuItemImage::unselected() {
    MenuItem::unselected();
    showImage();
}

void MenuItemImage::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    showImage();
}

// Node::visit hands only a transform down to children, so the sprites must be given the opacity
// themselves. The item's own value is stored too, as drawHighlight fades the outline by it. Needs
// m_pNormal, which initWithSprites sets.
void MenuItemImage::setOpacity(std::uint8_t opacity) {
    MenuItem::setOpacity(opacity);
    m_pNormal->setOpacity(opacity);
    if (m_pSelected) m_pSelected->setOpacity(opacity);
}

void MenuItemImage::setColor(const Color3B& color) {
    MenuItem::setColor(color);
    m_pNormal->setColor(color);
    if (m_pSelected) m_pSelected->setColor(color);
}

// --- Menu

Menu* Menu::create(std::initializer_list<MenuItem*> items) { return create(std::vector<MenuItem*>(items)); }

Menu* Menu::create(const std::vector<MenuItem*>& items) {
    auto* menu = new Menu();
    menu->init();
    for (MenuItem* item : items) menu->addItem(item);
    menu->autorelease();
    return menu;
}

bool Menu::init() {
    Layer::init();
    const Size win = Director::inst()->winSize();
    // The menu's origin is its position, so item positions are offsets
    // from it: a new menu puts them about the window centre.
    setPosition(win.width * 0.5f, win.height * 0.5f);
    m_bTouchEnabled = true;
    return true;
}

// Skips nullptr, which MenuItemImage::create returns when the normal image is missing, so a list
// given to create may contain gaps.
void Menu::addItem(MenuItem* item, int zOrder) {
    if (item) addChild(item, zOrder);
}

std::vector<MenuItem*> Menu::items() const {
    std::vector<MenuItem*> list;
    for (const auto& child : m_vChildren)  // insertion order
        if (auto* item = dynamic_cast<MenuItem*>(child.get())) list.push_back(item);
    return list;
}

void Menu::registerWithTouchDispatcher() {
    Director::inst()->touchDispatcher().addTargetedHandler(this, TouchDispatcher::kMenuPriority, true);
}

// Walks up to the root because isVisible tells only of a node's own flag, and touchBegan must
// refuse touches for a menu hidden by a parent.
bool Menu::onVisibleBranch() const {
    for (const Node* node = this; node; node = node->parent())
        if (!node->isVisible()) return false;
    return true;
}

MenuItem* Menu::itemAt(const Point& windowPoint) const {
    const auto& list = children();
    // Topmost first.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(it->get());
        // A hidden or disabled item is passed over rather than counted as a hit, so it does not
        // block an item lying beneath it.
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        // Testing in the item's own space lets a turned or scaled item be hit by its real shape,
        // not by its upright bounding box.
        const Point local = item->convertToNodeSpace(windowPoint);
        const Size size = item->contentSize();
        if (Rect(0, 0, size.width, size.height).containsPoint(local)) return item;
    }
    return nullptr;
}

void Menu::setHighlightedItem(MenuItem* item) {
    if (item && item->parent() != this) item = nullptr;
    if (item == m_pHighlighted.get()) return;
    // An old item still held by a touch keeps its selected look; the touch methods clear it when
    // the finger leaves or lifts.
    if (m_pHighlighted && m_pHighlighted.get() != m_pSelectedItem) m_pHighlighted->unselected();
    m_pHighlighted = item;
    m_uHighlightFrames = 0;
    if (item) item->selected();
}

void Menu::visit(Canvas& renderer, const AffineTransform& parentWorld) {
    Layer::visit(renderer, parentWorld);
    MenuItem* item = m_pHighlighted.get();
    // m_pHighlighted is a RefPtr, so an item taken out of the menu stays alive here; the parent
    // test keeps it from being outlined.
    if (!isVisible() || !item || item->parent() != this || !item->isVisible()) return;
    // Over the items, so the outline is never hidden by a neighbour.
    drawHighlight(renderer, parentWorld * nodeToParentTransform() * item->nodeToParentTransform());
}

void Menu::drawHighlight(Canvas& renderer, const AffineTransform& world) {
    const Size size = m_pHighlighted->contentSize();
    const float w = size.width, h = size.height;
    // A slow pulse so the eye finds it.
    const float pulse = 0.75f + 0.25f * qe::maths::sin(static_cast<float>(m_uHighlightFrames++) * 0.1f);
    // The pulse swings between 0.5 and 1.0, one turn in about 63 frames (2 pi / 0.1). Scaled by
    // opacity, fade does not pass 1, so the alpha casts below stay in a byte.
    const float fade = pulse * static_cast<float>(m_pHighlighted->opacity()) / 255.0f;

    // The ring picture, drawn as smooth as the buttons it goes round (made
    // for a button; stretched over any other item).
    if (Texture2D* ring = TextureCache::inst()->addImage(kFocusRingImage)) {
        const PixelRect all{0, 0, ring->pixelsWide(), ring->pixelsHigh()};
        const auto alpha = static_cast<std::uint8_t>(255.0f * fade);
        renderer.drawTexturedQuad(ring, all, {-kFocusRingMargin, -kFocusRingMargin},
                                  {w + 2.0f * kFocusRingMargin, h + 2.0f * kFocusRingMargin}, world,
                                  {255, 255, 255, alpha}, BlendMode::Normal);
        return;
    }

    // Without the picture: rings of the player's cyan around a white core
    // line, fading outwards, with round corners (buttons are pills).
    const float radius = std::min(std::min(w, h) * 0.5f, 14.0f);
    struct Ring {
        float gap;  // beyond the item's edge, points
        float pointSize;
        Color4B colour;
    };
    static constexpr Ring kRings[] = {
        {0.5f, 1.2f, {255, 255, 255, 220}},
        {1.5f, 1.6f, {63, 224, 255, 230}},
        {3.0f, 1.6f, {63, 224, 255, 140}},
        {4.5f, 1.6f, {63, 224, 255, 70}},
    };
    constexpr float kSpacing = 0.6f;  // between the dots of a ring, points
    // Top right, top left, bottom left, bottom right, to match start angles of 0, 90, 180 and 270
    // degrees. A 100 by 28 item has radius 14 and centres (86, 14), (14, 14), (14, 14), (86, 14):
    // its upright sides vanish and its ends are half circles.
    const Point centres[4] = {{w - radius, h - radius}, {radius, h - radius}, {radius, radius}, {w - radius, radius}};
    for (const Ring& ring : kRings) {
        const float r = radius + ring.gap;
        m_vHighlightPoints.clear();
        auto line = [&](Point from, Point to) {
            const float length = qe::maths::hypot(to.x - from.x, to.y - from.y);
            // At least one dot, even for a line of no length. The far end is left out, since the
            // next corner starts there.
            const int n = std::max(1, static_cast<int>(length / kSpacing));
            for (int i = 0; i < n; ++i) {
                const float t = static_cast<float>(i) / static_cast<float>(n);
                m_vHighlightPoints.push_back(world.apply({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}));
            }
        };
        // Counter-clockwise from the right edge; each corner a quarter turn.
        for (int corner = 0; corner < 4; ++corner) {
            const float start = static_cast<float>(corner) * kPi * 0.5f;
            // Dots in a quarter turn: r = 14.5 gives an arc of about 22.8 points, so 37 dots.
            const int n = std::max(2, static_cast<int>(r * kPi * 0.5f / kSpacing));
            for (int i = 0; i < n; ++i) {
                const float a = start + kPi * 0.5f * static_cast<float>(i) / static_cast<float>(n);
                m_vHighlightPoints.push_back(world.apply(
                    {centres[corner].x + r * qe::maths::cos(a), centres[corner].y + r * qe::maths::sin(a)}));
            }
            const float end = start + kPi * 0.5f;
            const Point next = centres[(corner + 1) % 4];
            // The edge starts where this arc ended and runs to the same angle on the next corner,
            // which keeps it the ring's gap away from the item's side.
            line({centres[corner].x + r * qe::maths::cos(end), centres[corner].y + r * qe::maths::sin(end)},
                 {next.x + r * qe::maths::cos(end), next.y + r * qe::maths::sin(end)});
        }
        Color4B c = ring.colour;
        c.a = static_cast<std::uint8_t>(static_cast<float>(c.a) * fade);
        renderer.drawPoints(m_vHighlightPoints.data(), static_cast<int>(m_vHighlightPoints.size()), ring.pointSize, c);
    }
}

bool Menu::touchBegan(Touch* touch) {
    if (m_bTracking || !onVisibleBranch()) return false;
    m_pSelectedItem = itemAt(touch->location);
    if (!m_pSelectedItem) return false;
    // A touch on another item takes over from the highlight.
    if (m_pHighlighted && m_pHighlighted.get() != m_pSelectedItem) setHighlightedItem(nullptr);
    m_pSelectedItem->selected();
    m_bTracking = true;
    m_iTrackedTouch = touch->id;
    return true;
}

void Menu::touchMoved(Touch* touch) {
    // m_bTracking must be tested as well, because m_iTrackedTouch keeps the old id after a touch
    // is over.
    if (!m_bTracking || touch->id != m_iTrackedTouch) return;
    MenuItem* item = itemAt(touch->location);
    if (item == m_pSelectedItem) return;
    if (m_pSelectedItem && m_pSelectedItem != m_pHighlighted.get()) m_pSelectedItem->unselected();
    // Null when the finger slides off the items; tracking goes on, so sliding back selects again
    // and lifting outside activates nothing.
    m_pSelectedItem = item;
    if (m_pSelectedItem) m_pSelectedItem->selected();
}

void Menu::touchEnded(Touch* touch) {
    if (!m_bTracking || touch->id != m_iTrackedTouch) return;
    // Tracking state is cleared before activate, so a call-back that changes the menu finds no
    // touch in progress, and no member is read after it.
    m_bTracking = false;
    MenuItem* item = m_pSelectedItem;
    m_pSelectedItem = nullptr;
    if (item) {
        if (item != m_pHighlighted.get()) item->unselected();
        item->activate();
    }
}

void Menu::touchCancelled(Touch* touch) {
    if (!m_bTracking || touch->id != m_iTrackedTouch) return;
    m_bTracking = false;
    if (m_pSelectedItem && m_pSelectedItem != m_pHighlighted.get()) m_pSelectedItem->unselected();
    m_pSelectedItem = nullptr;
}

void Menu::onExit() {
    if (m_bTracking) {
        // No highlight test is needed, as the highlight is cleared just below. m_pSelectedItem
        // must be null by then, or setHighlightedItem would take the item as still held.
        if (m_pSelectedItem) m_pSelectedItem->unselected();
        m_pSelectedItem = nullptr;
        m_bTracking = false;
    }
    setHighlightedItem(nullptr);
    Layer::onExit();
}

}  // namespace qe
