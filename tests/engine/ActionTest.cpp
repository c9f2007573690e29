/*
 * Steps a headless stage by counted frames and checks where nodes end up, which callbacks ran and
 * which sprite frames showed. Each test builds its stage before any node or action, puts nodes
 * under a running scene, and moves time on only by asking the stage for frames. An action that is
 * done must also leave the node's running count, so many tests check both the result and that
 * count. The later tests keep an action or its storage past one run and check that nothing of the
 * first run shows in the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Actions.h"
#include "engine/Animation.h"
#include "engine/Assert.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "support/AllocationCounter.h"
#include "support/HeadlessStage.h"
#include "support/TestSupport.h"

namespace {

// The frame counts below are worked out from this step: 6 frames make 0.1 s, 18 make 0.3 s and 60
// make one second.
constexpr float kStep = 1.0f / 60.0f;

// Puts the node under a new scene and runs that scene, since actions advance only on stage. Each
// call starts another scene, so a test that needs a second node adds it to the first one's parent
// instead of calling this again.
qe::Node* onStage(qe::Node* node) {
    qe::Scene* scene = qe::Scene::create();
    scene->addChild(node);
    qe::Director::inst()->runWithScene(scene);
    return node;
}

}  // namespace

TEST(Actions, MoveArrivesOnTheFrameThatPassesItsDuration) {
    qt::HeadlessStage stage;
    qe::Node* node = onStage(qe::Node::create());
    node->setPosition(0, 0);
    node->runAction(qe::MoveTo::create(0.3f, {30, 60}));
    stage.frames(17, kStep);  // 0.283 s
    EXPECT_LT(node->position().x, 30.0f);
    EXPECT_EQ(node->numberOfRunningActions(), 1);
    // The eighteenth step must both place the node exactly on its target and drop the action, even
    // though eighteen float steps need not add up to exactly 0.3.
    stage.frames(1, kStep);  // 0.300 s
    EXPECT_FLOAT_EQ(node->position().x, 30.0f);
    EXPECT_FLOAT_EQ(node->position().y, 60.0f);
    EXPECT_EQ(node->numberOfRunningActions(), 0);
}

TEST(Actions, SequenceCallsBackInOrderAndPassesTimeOn) {
    qt::HeadlessStage stage;
    qe::Node* node = onStage(qe::Node::create());
    std::vector<std::string> calls;
    node->runAction(qe::Sequence::create({
        qe::CallFunc::create([&] { calls.push_back("first"); }),
        qe::DelayTime::create(0.1f),
        qe::CallFunc::create([&] { calls.push_back("second"); }),
        qe::MoveBy::create(0.05f, {10, 0}),
        qe::CallFunc::create([&](qe::Node* target) { calls.push_back(target == node ? "third" : "wrong target"); }),
    }));
    // The first callback takes no time, so this frame's 1/60 s must already count toward the delay
    // behind it.
    stage.frames(1, kStep);
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    // Six frames in all make 0.1 s. If the callback had used up the first frame, "second" would
    // come one frame late and this check would fail.
    stage.frames(5, kStep);  // 0.1 s
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    stage.frames(3, kStep);  // the move ends in the same frame it passes 0.15 s
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_FLOAT_EQ(node->position().x, 10.0f);
}

TEST(Actions, RepeatCountsAndRepeatForeverGoesOn) {
    qt::HeadlessStage stage;
    qe::Node* node = onStage(qe::Node::create());
    int counted = 0;
    // Three rounds of 0.05 s are over after 0.15 s, or 9 frames, so the remaining 51 frames must
    // add nothing to the count.
    node->runAction(qe::Repeat::create(
        qe::Sequence::create({qe::DelayTime::create(0.05f), qe::CallFunc::create([&] { ++counted; })}), 3));
    int forever = 0;
    node->runAction(qe::RepeatForever::create(
        qe::Sequence::create({qe::DelayTime::create(0.1f), qe::CallFunc::create([&] { ++forever; })})));
    stage.frames(60, kStep);
    EXPECT_EQ(counted, 3);
    EXPECT_EQ(forever, 10);
    EXPECT_EQ(node->numberOfRunningActions(), 1);
    // A long frame runs the repeat as often as the time covers.
    stage.frames(1, 0.35f);
    // Total time is now 1.35 s, which holds 13 full rounds of 0.1 s: three more than before, with
    // 0.05 s left over inside the fourteenth.
    EXPECT_EQ(forever, 13);
}

TEST(Actions, DirectorPauseStopsActionsAndSchedules) {
    qt::HeadlessStage stage;
    qe::Node* node = onStage(qe::Node::create());
    node->runAction(qe::MoveBy::create(1.0f, {60, 0}));
    stage.frames(30, kStep);
    const float before = node->position().x;
    qe::Director::inst()->pause();
    stage.frames(30, kStep);
    // This check is the one that proves the pause. A move that ran on through it would also stand
    // at 60 in the end, so the last line alone could not tell the difference.
    EXPECT_FLOAT_EQ(node->position().x, before);
    qe::Director::inst()->resume();
    stage.frames(30, kStep);
    EXPECT_FLOAT_EQ(node->position().x, 60.0f);
}

TEST(Actions, ActionsOfANodeOffStageWaitUntilItEnters) {
    qt::HeadlessStage stage;
    qe::Scene* scene = qe::Scene::create();
    qe::Director::inst()->runWithScene(scene);
    qe::Node* node = qe::Node::create();
    node->runAction(qe::MoveTo::create(0.1f, {10, 0}));
    // Ten frames are longer than the whole 0.1 s move, so a node that was not waiting would have
    // arrived by now.
    stage.frames(10, kStep);
    EXPECT_FLOAT_EQ(node->position().x, 0.0f);
    scene->addChild(node);
    // Six frames are just the full duration: the move starts from its beginning on entry, and the
    // time spent waiting is not charged to it.
    stage.frames(6, kStep);
    EXPECT_FLOAT_EQ(node->position().x, 10.0f);
}

TEST(Actions, ReversedAnimationShowsItsFramesBackward) {
    qt::HeadlessStage stage;
    const std::string image = qt::makeTempDirectory("anim") + "/anim.png";
    ASSERT_TRUE(qt::writeSolidPng(image, 8, 8, {255, 255, 255, 255}));
    qe::Texture2D* texture = qe::TextureCache::inst()->addImage(image);
    ASSERT_NE(texture, nullptr);
    std::vector<qe::SpriteFrame*> frames;
    // Each frame covers its own 2-pixel column of the image, so no two are alike and
    // isFrameDisplayed can match only one of them.
    for (int i = 0; i < 4; ++i) frames.push_back(qe::SpriteFrame::create(texture, {i * 2, 0, 2, 2}, {0, 0}, {2, 2}));
    qe::Sprite* sprite = qe::Sprite::createWithSpriteFrame(frames[0]);
    onStage(sprite);
    auto* forward = qe::Animate::create(qe::Animation::create(frames, 0.1f));
    sprite->runAction(forward->reverse());
    std::vector<int> shown;
    for (int i = 0; i < 4; ++i) {
        // The sprite is read before time moves on. It was created showing frame 0, so a first
        // reading of 3 means runAction itself puts up the reversed animation's first frame.
        for (int f = 0; f < 4; ++f)
            if (sprite->isFrameDisplayed(frames[f])) shown.push_back(f);
        stage.frames(6, kStep);
    }
    EXPECT_EQ(shown, (std::vector<int>{3, 2, 1, 0}));
    EXPECT_TRUE(sprite->isFrameDisplayed(frames[0]));
    EXPECT_EQ(sprite->numberOfRunningActions(), 0);
}

// One kept action serves a pooled sprite's lives: given another animation
// between runs, it shows that one's frames for that one's length.
TEST(Actions, AnAnimateGivenAnotherAnimationPlaysItsFramesForItsLength) {
    qt::HeadlessStage stage;
    const std::string image = qt::makeTempDirectory("anim") + "/anim.png";
    ASSERT_TRUE(qt::writeSolidPng(image, 8, 8, {255, 255, 255, 255}));
    qe::Texture2D* texture = qe::TextureCache::inst()->addImage(image);
    ASSERT_NE(texture, nullptr);
    std::vector<qe::SpriteFrame*> two, four;
    for (int i = 0; i < 2; ++i) two.push_back(qe::SpriteFrame::create(texture, {i * 2, 0, 2, 2}, {0, 0}, {2, 2}));
    // These rectangles lie one row lower (y = 2) than the first two, so a frame left over from the
    // old animation cannot pass for a new one.
    for (int i = 0; i < 4; ++i) four.push_back(qe::SpriteFrame::create(texture, {i * 2, 2, 2, 2}, {0, 0}, {2, 2}));
    qe::Sprite* sprite = qe::Sprite::createWithSpriteFrame(two[0]);
    onStage(sprite);
    // Held by reference across both runs, because a finished action is let go by the manager and
    // would otherwise be gone before the second run.
    qe::RefPtr<qe::Animate> animate(qe::Animate::create(qe::Animation::create(two, 0.1f)));
    qe::RefPtr<qe::Action> once(qe::Repeat::create(animate.get(), 1));
    sprite->runAction(once.get());
    stage.frames(15, kStep);
    ASSERT_TRUE(once->isDone() || sprite->numberOfRunningActions() == 0);

    animate->setAnimation(qe::Animation::create(four, 0.1f));
    EXPECT_FLOAT_EQ(animate->duration(), 0.4f);
    // The wrapping Repeat has to follow its inner action's new length. Had it kept the 0.2 s from
    // its creation, the second run would stop after two of the four frames.
    EXPECT_FLOAT_EQ(once->duration(), 0.4f);
    sprite->runAction(once.get());
    std::vector<int> shown;
    for (int i = 0; i < 4; ++i) {
        for (int f = 0; f < 4; ++f)
            if (sprite->isFrameDisplayed(four[f])) shown.push_back(f);
        stage.frames(6, kStep);
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(sprite->numberOfRunningActions(), 0) << "ends after the longer animation's length";
}

// The same action run on a second node while it drives the first is a
// mistake that a checking build stops at; once finished it may run again.
TEST(ActionsDeathTest, AnActionDrivesOneNodeAtATime) {
    qt::HeadlessStage stage;
    qe::Node* first = onStage(qe::Node::create());
    qe::Node* second = qe::Node::create();
    first->parent()->addChild(second);
    qe::RefPtr<qe::Action> move(qe::MoveBy::create(0.1f, {10, 0}));
    first->runAction(move.get());
#if QE_ASSERTS_ON
    // The death test runs its statement in a child process, so in this process the second node has
    // not been given the action and the first move goes on undisturbed.
    EXPECT_DEATH(second->runAction(move.get()), "running already");
#endif
    stage.frames(8, kStep);
    EXPECT_FLOAT_EQ(first->position().x, 10.0f);
    EXPECT_EQ(first->numberOfRunningActions(), 0);
    second->runAction(move.get());
    stage.frames(8, kStep);
    EXPECT_FLOAT_EQ(second->position().x, 10.0f);
    EXPECT_FLOAT_EQ(first->position().x, 10.0f);
}

// Room made ahead for as many nodes as will run actions at once: starting
// them then makes nothing in the manager, and each still runs and ends.
TEST(Actions, RoomMadeAheadServesThatManyNodesAtOnce) {
    qt::HeadlessStage stage;
    constexpr int kNodes = 300;
    std::vector<qe::Node*> nodes;
    std::vector<qe::RefPtr<qe::Action>> moves;
    qe::Node* layer = onStage(qe::Node::create());
    for (int i = 0; i < kNodes; ++i) {
        nodes.push_back(qe::Node::create());
        layer->addChild(nodes.back());
        moves.emplace_back(qe::MoveBy::create(0.05f, {10, 0}));
    }
    // Reserved before counting starts, with eight places to spare; the nodes and moves also exist
    // by then, so the count below covers nothing but starting them.
    qe::Director::inst()->actionManager().reserve(kNodes + 8);
    long made = 0;
    {
        // The counter lives only in this block, and the result is copied out before it ends, which
        // keeps the allocations of the later frames and checks out of it.
        qt::AllocationCount count;
        for (int i = 0; i < kNodes; ++i)
            nodes[static_cast<std::size_t>(i)]->runAction(moves[static_cast<std::size_t>(i)].get());
        made = count.allocations();
    }
    stage.frames(5, kStep);
    for (qe::Node* node : nodes) {
        EXPECT_FLOAT_EQ(node->position().x, 10.0f);
        EXPECT_EQ(node->numberOfRunningActions(), 0);
    }
    // Not every build can count allocations. Where it cannot, the test still proves that all 300
    // moves ran and ended.
    if (qt::AllocationCount::available()) {
        EXPECT_EQ(made, 0);
    }
}

TEST(Actions, TheStorageOfAFinishedActionGoesToTheNextOfItsSize) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer build keeps actions on the plain heap";
#else
    qt::HeadlessStage stage;
    qe::Node* node = onStage(qe::Node::create());
    const qe::Action* first = nullptr;
    {
        qe::MoveTo* move = qe::MoveTo::create(0.05f, {10, 0});
        // Kept only to compare addresses later. The action is gone after the frames below, so this
        // pointer must not be followed.
        first = move;
        node->runAction(move);
    }
    // Read after the move was created, so its block is already out of the spares and its return
    // shows as exactly one more.
    const std::size_t spare = qe::Action::spareBlocks();
    stage.frames(5, kStep);  // done, swept, and the autorelease pool drained
    EXPECT_EQ(node->numberOfRunningActions(), 0);
    EXPECT_EQ(qe::Action::spareBlocks(), spare + 1);
    qe::MoveTo* next = qe::MoveTo::create(0.05f, {20, 0});
    EXPECT_EQ(next, first);
    EXPECT_EQ(qe::Action::spareBlocks(), spare);
    node->runAction(next);
    stage.frames(5, kStep);
    EXPECT_FLOAT_EQ(node->position().x, 20.0f) << "the reused block is a whole new action";
#endif
}

TEST(Actions, ANodeWhoseActionsEndedLeavesNothingBehindForTheNextNode) {
    // The manager keeps the finished node's index slot for the next one.
    qt::HeadlessStage stage;
    qe::Node* a = onStage(qe::Node::create());
    qe::Node* b = qe::Node::create();
    a->parent()->addChild(b);
    a->runAction(qe::MoveTo::create(0.05f, {10, 0}));
    stage.frames(5, kStep);
    ASSERT_EQ(a->numberOfRunningActions(), 0);
    // b's action takes the index slot that a has just given up, which sets up the stale reference
    // that the next call must not follow.
    b->runAction(qe::MoveTo::create(0.5f, {50, 0}));
    a->stopAllActions();  // must not reach b's action through the reused slot
    EXPECT_EQ(b->numberOfRunningActions(), 1);
    // a starts from x = 10, where its first move left it, so ending at x = 0 and y = 50 shows that
    // this second move really drove it.
    a->runAction(qe::MoveTo::create(0.5f, {0, 50}));
    stage.frames(35, kStep);
    EXPECT_FLOAT_EQ(b->position().x, 50.0f);
    EXPECT_FLOAT_EQ(a->position().y, 50.0f);
    EXPECT_FLOAT_EQ(a->position().x, 0.0f);
}
