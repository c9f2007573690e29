#include <gtest/gtest.h>

#include <vector>

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Node.h"
#include "platform/Renderer.h"
#include "support/HeadlessStage.h"

namespace {

// Records the order in which nodes draw.
class Probe : public qe::Node {
public:
    static Probe* make(std::vector<int>& log, int id) {
        auto* probe = new Probe(log, id);
        probe->autorelease();
        return probe;
    }
    void draw(qe::Renderer&, const qe::AffineTransform&) override { m_log.push_back(m_id); }

private:
    Probe(std::vector<int>& log, int id) : m_log(log), m_id(id) {}
    std::vector<int>& m_log;
    int m_id;
};

void expectNear(qe::Point actual, qe::Point expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

}  // namespace

TEST(Node, TransformsPlaceTheAnchorAndTurnClockwise) {
    qt::HeadlessStage stage;
    qe::RefPtr<qe::Node> parent = qe::Node::create();
    parent->setPosition(100, 50);
    parent->setRotation(90);  // clockwise: local +x points down the screen
    qe::Node* child = qe::Node::create();
    child->setContentSize({20, 10});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(10, 0);
    child->setScaleX(2.0f);
    parent->addChild(child);

    // The child's centre is at its position in the parent, 10 along the
    // parent's x, which after a clockwise quarter turn is straight down.
    expectNear(child->convertToWorldSpace({10, 5}), {100, 40});
    // Its right edge centre lies 20 further along (scale 2 of 10 points).
    expectNear(child->convertToWorldSpace({20, 5}), {100, 20});
    expectNear(child->convertToNodeSpace({100, 40}), {10, 5});

    // Layers ignore their anchor: the origin is the position.
    qe::Layer* layer = qe::Layer::create();
    layer->setPosition(5, 7);
    expectNear(layer->convertToWorldSpace({0, 0}), {5, 7});
}

TEST(Node, DrawsByZThenInsertionOrder) {
    qt::HeadlessStage stage;
    std::vector<int> drawn;
    qe::RefPtr<Probe> root = Probe::make(drawn, 0);
    root->addChild(Probe::make(drawn, 1), 5);
    root->addChild(Probe::make(drawn, 2), -1);
    root->addChild(Probe::make(drawn, 3), 5);
    Probe* four = Probe::make(drawn, 4);
    root->addChild(four, 0);
    qe::Node* hidden = Probe::make(drawn, 5);
    hidden->setVisible(false);
    root->addChild(hidden, 1);
    root->visit(stage.renderer(), qe::AffineTransform::identity());
    EXPECT_EQ(drawn, (std::vector<int>{2, 0, 4, 1, 3}));

    // Reordering moves a child behind its new z-peers' earlier members.
    drawn.clear();
    root->reorderChild(four, 5);  // joins z 5, after those already there
    root->visit(stage.renderer(), qe::AffineTransform::identity());
    EXPECT_EQ(drawn, (std::vector<int>{2, 0, 1, 3, 4}));
}

TEST(Node, ChildrenEnterAndLeaveTheStageWithTheirParent) {
    qt::HeadlessStage stage;
    qe::Scene* scene = qe::Scene::create();
    qe::Node* child = qe::Node::create();
    scene->addChild(child);
    EXPECT_FALSE(child->isRunning());
    qe::Director::inst()->runWithScene(scene);
    EXPECT_TRUE(child->isRunning());
    qe::Node* late = qe::Node::create();
    scene->addChild(late);
    EXPECT_TRUE(late->isRunning());
    qe::RefPtr<qe::Node> keep(late);
    scene->removeChild(late);
    EXPECT_FALSE(late->isRunning());
    EXPECT_EQ(late->parent(), nullptr);
}
