/*
 * Drives hand-made touches through the Director's dispatcher and checks who receives them: a
 * recording layer, or a menu holding one image item. Each dispatch is finished when the call
 * returns, so results are checked straight after it without running a frame. The layer logs each
 * set it gets as a phase and touch ids, while the fixture counts the item's activations. Nodes
 * take touches only once their scene runs, so that comes before the touches that should arrive.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/TextureCache.h"
#include "support/HeadlessStage.h"
#include "support/TestSupport.h"
#include "support/TouchSetRecorder.h"

namespace {

using RecordingLayer = qt::TouchSetRecorder;

// All three locations start out equal, as for a finger that has not moved; a test drags it by
// changing `location` alone.
qe::Touch at(int id, float x, float y) {
    qe::Touch touch;
    touch.id = id;
    touch.location = touch.previousLocation = touch.startLocation = {x, y};
    return touch;
}

void send(qe::TouchPhase phase, std::initializer_list<qe::Touch*> touches) {
    qe::TouchSet set;
    for (qe::Touch* touch : touches) set.add(touch);
    qe::Director::inst()->touchDispatcher().dispatch(phase, set);
}

// The stage is the first member, so it is built before the nodes that SetUp creates and is
// destroyed after the other members.
struct MenuFixture : ::testing::Test {
    qt::HeadlessStage stage;
    std::string dir = qt::makeTempDirectory("menu");
    qe::Scene* scene = nullptr;
    RecordingLayer* layer = nullptr;
    qe::MenuItemImage* item = nullptr;
    qe::Menu* menu = nullptr;
    int activations = 0;

    void SetUp() override {
        ASSERT_TRUE(qt::writeSolidPng(dir + "/off.png", 100, 40, {10, 10, 10, 255}));  // 50 x 20 points
        ASSERT_TRUE(qt::writeSolidPng(dir + "/on.png", 100, 40, {250, 250, 250, 255}));
        scene = qe::Scene::create();
        layer = RecordingLayer::create();
        scene->addChild(layer);
        item = qe::MenuItemImage::create(dir + "/off.png", dir + "/on.png", [this](qe::Node* sender) {
            EXPECT_EQ(sender, item);
            ++activations;
        });
        ASSERT_NE(item, nullptr);
        // With the menu at the origin, the item's position is also its place on the stage. Its 50
        // x 20 points centred on (100, 100) cover x 75 to 125 and y 90 to 110.
        item->setPosition(100, 100);
        menu = qe::Menu::create({item});
        menu->setPosition(0, 0);
        layer->addChild(menu);
        qe::Director::inst()->runWithScene(scene);
    }
};

}  // namespace

TEST(Touch, LayersGetTouchSetsOnlyWhileEnabledAndOnStage) {
    qt::HeadlessStage stage;
    qe::Scene* scene = qe::Scene::create();
    RecordingLayer* layer = RecordingLayer::create();
    scene->addChild(layer);
    qe::Touch a = at(1, 10, 10), b = at(2, 20, 20);
    send(qe::TouchPhase::Began, {&a});  // not on stage yet
    qe::Director::inst()->runWithScene(scene);
    send(qe::TouchPhase::Began, {&a, &b});
    send(qe::TouchPhase::Moved, {&b});
    send(qe::TouchPhase::Ended, {&a});
    send(qe::TouchPhase::Cancelled, {&b});
    layer->setTouchEnabled(false);
    send(qe::TouchPhase::Began, {&a});
    // Neither the touch sent before the scene ran nor the one after disabling leaves an entry, so
    // four sets remain of the six sent.
    EXPECT_EQ(layer->sets, (std::vector<std::string>{"began 1 2", "moved 2", "ended 1", "cancelled 2"}));
}

TEST_F(MenuFixture, HitTestSelectsWhileHeldAndActivatesOnRelease) {
    qe::Touch miss = at(1, 100, 111);  // just above the 20-point-high item
    send(qe::TouchPhase::Began, {&miss});
    EXPECT_FALSE(item->isSelected());
    send(qe::TouchPhase::Ended, {&miss});
    EXPECT_EQ(activations, 0);

    // 20 points right of the centre and 5 above it, inside the half size of 25 by 10.
    qe::Touch hit = at(2, 120, 105);
    send(qe::TouchPhase::Began, {&hit});
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(item->selectedImage()->isVisible());
    EXPECT_FALSE(item->normalImage()->isVisible());
    EXPECT_EQ(activations, 0);
    send(qe::TouchPhase::Ended, {&hit});
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(item->normalImage()->isVisible());
    EXPECT_EQ(activations, 1);

    // The menu swallows what it takes; the layer saw only the miss.
    EXPECT_EQ(layer->sets, (std::vector<std::string>{"began 1", "ended 1"}));
}

TEST_F(MenuFixture, DraggingOffTheItemCancelsItsActivation) {
    qe::Touch touch = at(3, 100, 100);
    send(qe::TouchPhase::Began, {&touch});
    // Far outside the item, so the move must drop the selection; the release that follows then
    // finds nothing to activate.
    touch.location = {300, 300};
    send(qe::TouchPhase::Moved, {&touch});
    EXPECT_FALSE(item->isSelected());
    send(qe::TouchPhase::Ended, {&touch});
    EXPECT_EQ(activations, 0);
}

TEST_F(MenuFixture, HiddenMenuOrHiddenParentTakesNoTouch) {
    qe::Touch touch = at(4, 100, 100);
    // Only the layer is hidden, not the menu itself, so the menu has to take account of its
    // parent. Showing the layer again lets the same touch activate the item once.
    layer->setVisible(false);
    send(qe::TouchPhase::Began, {&touch});
    send(qe::TouchPhase::Ended, {&touch});
    EXPECT_EQ(activations, 0);
    layer->setVisible(true);
    send(qe::TouchPhase::Began, {&touch});
    send(qe::TouchPhase::Ended, {&touch});
    EXPECT_EQ(activations, 1);
}
