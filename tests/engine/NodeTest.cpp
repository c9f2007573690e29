#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/Assert.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "platform/Renderer.h"
#include "support/AllocationCounter.h"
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
    void draw(qe::Canvas&, const qe::AffineTransform&) override { m_log.push_back(m_id); }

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

// A layer of a few hundred sprites, as the game's enemy layer: sorted
// after a whole shuffle of depths and after a few late arrivals, in the
// same order as a stable sort by depth gives, and without a heap buffer.
TEST(Node, ManyChildrenSortByZThenArrivalWithoutAllocating) {
    qt::HeadlessStage stage;
    std::vector<int> drawn;
    qe::RefPtr<Probe> root = Probe::make(drawn, -1);
    std::vector<std::pair<int, int>> expected;  // (z, id) in arrival order
    std::vector<Probe*> probes;
    unsigned state = 12345u;
    auto nextZ = [&state] {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) % 7) - 3;
    };
    for (int id = 0; id < 400; ++id) {
        const int z = nextZ();
        probes.push_back(Probe::make(drawn, id));
        root->addChild(probes.back(), z);
        expected.emplace_back(z, id);
    }
    auto drawOrder = [&] {
        std::vector<std::pair<int, int>> sorted = expected;
        std::stable_sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.first < b.first; });
        std::vector<int> ids{-1};  // the root draws at z 0, before its children of z 0
        for (const auto& [z, id] : sorted)
            if (z < 0)
                ids.insert(ids.end() - 1, id);
            else
                ids.push_back(id);
        return ids;
    };
    root->visit(stage.renderer(), qe::AffineTransform::identity());
    EXPECT_EQ(drawn, drawOrder()) << "a whole shuffle";

    // Late arrivals and one child moved to another depth: as a frame of play.
    for (int id = 400; id < 403; ++id) {
        probes.push_back(Probe::make(drawn, id));
        root->addChild(probes.back(), 1);
        expected.emplace_back(1, id);
    }
    root->reorderChild(probes[7], -2);
    const auto at = std::find_if(expected.begin(), expected.end(), [](auto& e) { return e.second == 7; });
    expected.erase(at);
    expected.emplace_back(-2, 7);
    drawn.clear();
    long made = 0;
    {
        qt::AllocationCount count;
        root->visit(stage.renderer(), qe::AffineTransform::identity());
        made = count.allocations();
    }
    EXPECT_EQ(drawn, drawOrder()) << "late arrivals";
    if (qt::AllocationCount::available()) {
        EXPECT_EQ(made, 0);
    }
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

// A node with one parent is what the drawing, the stage calls and the
// release of children all rely on: every way of giving it a second one
// stops a checking build, and leaves the tree as it was in a release.
TEST(NodeDeathTest, ANodeIsNeverAttachedTwice) {
    qt::HeadlessStage stage;
    struct Case {
        const char* what;
        int parentIndex;  // 0 root, 1 first child, 2 grandchild
        int childIndex;
        const char* message;
    };
    const Case cases[] = {
        {"again to its own parent", 0, 1, "added twice"},
        {"to a second parent", 2, 1, "added twice"},
        {"to itself", 0, 0, "below itself"},
        {"below its own grandchild", 2, 0, "below itself"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qe::Node* root = qe::Node::create();
        qe::Node* first = qe::Node::create();
        qe::Node* other = qe::Node::create();
        qe::Node* grandchild = qe::Node::create();
        root->addChild(first, 1, 7);
        root->addChild(other);
        other->addChild(grandchild);
        qe::Node* nodes[] = {root, first, grandchild};
        qe::Node* parent = nodes[c.parentIndex];
        qe::Node* child = nodes[c.childIndex];
#if QE_ASSERTS_ON
        EXPECT_DEATH(parent->addChild(child, 3, 9), c.message);
#else
        parent->addChild(child, 3, 9);
#endif
        EXPECT_EQ(root->parent(), nullptr);
        EXPECT_EQ(first->parent(), root);
        EXPECT_EQ(grandchild->parent(), other);
        EXPECT_EQ(root->children().size(), 2u);
        EXPECT_TRUE(first->children().empty());
        EXPECT_EQ(grandchild->children().size(), 0u);
        EXPECT_EQ(first->zOrder(), 1);
        EXPECT_EQ(first->tag(), 7);
    }
}

TEST(NodeDeathTest, OnlyAChildIsReordered) {
    qt::HeadlessStage stage;
    qe::Node* root = qe::Node::create();
    qe::Node* stranger = qe::Node::create();
    root->addChild(qe::Node::create(), 0);
    root->reorderChild(nullptr, 4);  // a child that failed to load: nothing to do
#if QE_ASSERTS_ON
    EXPECT_DEATH(root->reorderChild(stranger, 4), "not a child here");
#else
    root->reorderChild(stranger, 4);
#endif
    EXPECT_EQ(stranger->zOrder(), 0);
    EXPECT_EQ(root->children().size(), 1u);
}
