#include "engine/Menu.h"

#include "engine/Director.h"
#include "engine/TouchDispatcher.h"

namespace qe {

// --- MenuItem

MenuItem::MenuItem() { setAnchorPoint({0.5f, 0.5f}); }

void MenuItem::activate() {
    if (!m_bEnabled || !m_callback) return;
    // Keep the item alive through a call-back that removes it.
    RefPtr<Node> keep(this);
    Callback callback = m_callback;
    callback(this);
}

// --- MenuItemImage

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     Callback callback) {
    Sprite* normal = Sprite::create(normalImage);
    if (!normal) return nullptr;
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
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        const Point local = item->convertToNodeSpace(windowPoint);
        const Size size = item->contentSize();
        if (Rect(0, 0, size.width, size.height).containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::touchBegan(Touch* touch) {
    if (m_bTracking || !onVisibleBranch()) return false;
    m_pSelectedItem = itemAt(touch->location);
    if (!m_pSelectedItem) return false;
    m_pSelectedItem->selected();
    m_bTracking = true;
    m_iTrackedTouch = touch->id;
    return true;
}

void Menu::touchMoved(Touch* touch) {
    if (!m_bTracking || touch->id != m_iTrackedTouch) return;
    MenuItem* item = itemAt(touch->location);
    if (item == m_pSelectedItem) return;
    if (m_pSelectedItem) m_pSelectedItem->unselected();
    m_pSelectedItem = item;
    if (m_pSelectedItem) m_pSelectedItem->selected();
}

void Menu::touchEnded(Touch* touch) {
    if (!m_bTracking || touch->id != m_iTrackedTouch) return;
    m_bTracking = false;
    MenuItem* item = m_pSelectedItem;
    m_pSelectedItem = nullptr;
    if (item) {
        item->unselected();
        item->activate();
    }
}

void Menu::touchCancelled(Touch* touch) {
    if (!m_bTracking || touch->id != m_iTrackedTouch) return;
    m_bTracking = false;
    if (m_pSelectedItem) m_pSelectedItem->unselected();
    m_pSelectedItem = nullptr;
}

void Menu::onExit() {
    if (m_bTracking) {
        if (m_pSelectedItem) m_pSelectedItem->unselected();
        m_pSelectedItem = nullptr;
        m_bTracking = false;
    }
    Layer::onExit();
}

}  // namespace qe
