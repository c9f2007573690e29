#pragma once
// Buttons. A menu is a layer that takes single touches before the layers
// do: a touch that lands on an item selects it (the selected image shows
// while held), moving onto another item moves the selection, and lifting
// the finger activates the item under it, calling its call-back with the
// item as sender. A hidden menu, or one under a hidden parent, takes none.
// For the keyboard and controllers one item can be highlighted: it shows
// selected, with a glowing outline drawn over it, until another item is
// highlighted, a touch begins on another item, or the menu leaves the stage.

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/Sprite.h"

namespace qe {

class MenuItem : public Node {
public:
    using Callback = std::function<void(Node* sender)>;

    void setCallback(Callback callback) { m_callback = std::move(callback); }
    virtual void activate();
    virtual void selected() { m_bSelected = true; }
    virtual void unselected() { m_bSelected = false; }
    bool isSelected() const { return m_bSelected; }
    bool isEnabled() const { return m_bEnabled; }
    virtual void setEnabled(bool enabled) { m_bEnabled = enabled; }
    // The item's rectangle in its parent's space.
    Rect rect() const { return boundingBox(); }

protected:
    MenuItem();
    Callback m_callback;
    bool m_bSelected = false;
    bool m_bEnabled = true;
};

class MenuItemImage : public MenuItem {
public:
    // nullptr (logged) when the normal image is missing; a missing selected
    // image leaves the normal one showing while held.
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 Callback callback = {});
    static MenuItemImage* create(Sprite* normal, Sprite* selected, Callback callback = {});

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    void setOpacity(std::uint8_t opacity) override;
    void setColor(const Color3B& color) override;
    Sprite* normalImage() const { return m_pNormal; }
    Sprite* selectedImage() const { return m_pSelected; }

protected:
    bool initWithSprites(Sprite* normal, Sprite* selectedSprite);
    void showImage();
    Sprite* m_pNormal = nullptr;  // children
    Sprite* m_pSelected = nullptr;
};

class Menu : public Layer {
public:
    // A new menu sits at the window centre; items are placed relative to it.
    static Menu* create(std::initializer_list<MenuItem*> items);
    static Menu* create(const std::vector<MenuItem*>& items);
    bool init() override;
    void addItem(MenuItem* item, int zOrder = 0);

    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;
    void onExit() override;

    // The enabled, visible item under a window point.
    MenuItem* itemAt(const Point& windowPoint) const;
    MenuItem* selectedItem() const { return m_pSelectedItem; }
    bool isTracking() const { return m_bTracking; }

    // The items in the order they were added (for keyboard navigation).
    std::vector<MenuItem*> items() const;

    // Highlights one of this menu's items (nullptr, or an item of another
    // node, clears the highlight).
    void setHighlightedItem(MenuItem* item);
    MenuItem* highlightedItem() const { return m_pHighlighted.get(); }
    // True when this menu and everything above it are visible.
    bool onVisibleBranch() const;

    void visit(Canvas& renderer, const AffineTransform& parentWorld) override;

protected:
    void registerWithTouchDispatcher() override;
    void drawHighlight(Canvas& renderer, const AffineTransform& world);

    RefPtr<MenuItem> m_pHighlighted;
    unsigned m_uHighlightFrames = 0;  // drives the glow's pulse
    static constexpr const char* kFocusRingImage = "FocusRing.png";
    static constexpr float kFocusRingMargin = 6.0f;  // points the picture reaches beyond its item
    std::vector<Point> m_vHighlightPoints;           // reused every frame
    MenuItem* m_pSelectedItem = nullptr;
    bool m_bTracking = false;
    int m_iTrackedTouch = -1;
};

}  // namespace qe
