#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "support/HeadlessStage.h"
#include "support/TestSupport.h"

namespace {

class PointsNode : public qe::Node {
public:
    static PointsNode* make() {
        auto* node = new PointsNode();
        node->autorelease();
        return node;
    }
    void draw(qe::Canvas& renderer, const qe::AffineTransform& world) override {
        const qe::Point points[2] = {world.apply({300, 200}), world.apply({320, 200})};
        renderer.drawPoints(points, 2, 4.0f, {0, 255, 0, 255});
    }
};

void expectColour(SDL_Color actual, int r, int g, int b, int tolerance = 3) {
    EXPECT_NEAR(actual.r, r, tolerance);
    EXPECT_NEAR(actual.g, g, tolerance);
    EXPECT_NEAR(actual.b, b, tolerance);
}

}  // namespace

TEST(Render, TintedRotatedTranslucentSpriteAndPointsLandWhereTheyBelong) {
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        qt::HeadlessStage stage(480 * scale, 320 * scale);
        const std::string image = qt::makeTempDirectory("render") + "/bar.png";
        ASSERT_TRUE(qt::writeSolidPng(image, 40, 20, {255, 255, 255, 255}));  // 20 x 10 points

        qe::Scene* scene = qe::Scene::create();
        qe::LayerColor* ground = qe::LayerColor::create({0, 0, 64, 255});
        scene->addChild(ground);
        qe::Sprite* bar = qe::Sprite::create(image);
        ASSERT_NE(bar, nullptr);
        bar->setPosition(100, 100);
        bar->setRotation(90);
        bar->setColor({255, 0, 0});
        bar->setOpacity(128);
        scene->addChild(bar, 1);
        // An axis-aligned one beside it takes the batched path.
        qe::Sprite* plain = qe::Sprite::create(image);
        plain->setPosition(200, 100);
        plain->setColor({0, 255, 0});
        scene->addChild(plain, 1);
        scene->addChild(PointsNode::make(), 2);
        qe::Director::inst()->runWithScene(scene);
        stage.frames(1);

        // Turned a quarter: 10 points wide, 20 high; half red over dark blue.
        expectColour(stage.pixelAt({100, 108}), 128, 0, 32, 4);
        expectColour(stage.pixelAt({100, 92}), 128, 0, 32, 4);
        expectColour(stage.pixelAt({108, 100}), 0, 0, 64);
        expectColour(stage.pixelAt({100, 112}), 0, 0, 64);
        // The plain one: 20 wide, 10 high, opaque green.
        expectColour(stage.pixelAt({208, 100}), 0, 255, 0);
        expectColour(stage.pixelAt({200, 107}), 0, 0, 64);
        // Points of 4 points, green.
        expectColour(stage.pixelAt({301, 201}), 0, 255, 0);
        expectColour(stage.pixelAt({320, 199}), 0, 255, 0);
        expectColour(stage.pixelAt({310, 200}), 0, 0, 64);
        // Drawing order: the batch was drawn before the rotated copy only
        // as z allows; both sprites are at z 1, above the ground at z 0.
        EXPECT_GE(stage.renderer().stats().drawCalls, 3);
    }
}
