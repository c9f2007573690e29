/*
 * Builds one demo screen and keeps a running clock on it. init fills the layer from back to front
 * by z-order and finally schedules tick, which adds up the frame times and rewrites the label with
 * the seconds and the number of button presses. The background, title, spinner and button are each
 * tested after creation, so the screen still comes up without them.
 */
#include "app/DemoScene.h"

#include <cstdio>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "app/SceneRegistry.h"

namespace app {

namespace {
constexpr const char* kFont = "MoxaOnePage.fnt";
}

qe::Scene* DemoScene::scene() {
    qe::Scene* scene = qe::Scene::create();
    auto* layer = new DemoScene();
    if (layer->init()) {
        layer->autorelease();
        scene->addChild(layer);
    } else {
        // A layer that failed init was never handed to autorelease, so it is deleted directly; the
        // caller then gets an empty scene.
        delete layer;
    }
    return scene;
}

bool DemoScene::init() {
    qe::Layer::init();
    const qe::Size win = qe::Director::inst()->winSize();
    if (qe::Sprite* background = qe::Sprite::create("FE_UPDATE.png")) {
        background->setPosition(win.width * 0.5f, win.height * 0.5f);
        addChild(background, 0);
    } else {
        addChild(qe::LayerColor::create({5, 7, 15, 255}), 0);
    }
    if (qe::Sprite* title = qe::Sprite::create("TITLE_GRAPHIC.png")) {
        // Starts half its height above the top edge, just out of view, and slides down into place.
        title->setPosition(win.width * 0.5f, win.height + title->contentSize().height * 0.5f);
        title->runAction(qe::MoveTo::create(0.3f, {win.width * 0.5f, win.height - 60.0f}));
        addChild(title, 1);
    }
    // A tinted, turning, half-transparent square shows the sprite path.
    if (qe::Sprite* spinner = qe::Sprite::create("Pause.png")) {
        spinner->setPosition(60, 60);
        spinner->setColor({63, 224, 255});
        spinner->setOpacity(160);
        // The two moves cancel out, 360 then -360, so the endless repeat does not drift.
        spinner->runAction(qe::RepeatForever::create(qe::Sequence::create(
            {qe::MoveBy::create(1.0f, {360, 0}), qe::MoveBy::create(1.0f, {-360, 0})})));
        addChild(spinner, 2);
    }
    m_pClock = qe::BitmapLabel::create("Quovana engine", kFont);
    m_pClock->setPosition(win.width * 0.5f, 110);
    addChild(m_pClock, 3);

    qe::MenuItemImage* button = qe::MenuItemImage::create("Button_Off.png", "Button_On.png", [this](qe::Node*) {
        ++m_iPresses;
    });
    if (button) {
        button->setPosition(win.width * 0.5f, 170);
        qe::BitmapLabel* caption = qe::BitmapLabel::create("Press", kFont);
        caption->setColor({0, 0, 0});
        caption->setScale(0.7f);
        // Relative to the button, its parent, so half the button's size centres the caption.
        caption->setPosition(button->contentSize().width * 0.5f, button->contentSize().height * 0.5f);
        button->addChild(caption);
        qe::Menu* menu = qe::Menu::create({button});
        menu->setPosition(0, 0);
        addChild(menu, 4);
    }
    schedule(&DemoScene::tick);
    return true;
}

void DemoScene::tick(float dt) {
    m_fTime += dt;
    char text[64];
    std::snprintf(text, sizeof text, "%.1f s   pressed %d", static_cast<double>(m_fTime), m_iPresses);
    m_pClock->setString(text);
}

}  // namespace app

namespace app {
namespace {
// The lambda puts off building the scene until it is called.
const SceneRegistration kDemo("demo", [] { return static_cast<qe::Node*>(DemoScene::scene()); });
}
}  // namespace app
