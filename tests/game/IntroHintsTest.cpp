// The opening and corner hints on their own: the launch hint's blink, the
// drag hints' slide and its restart, the corner hints' blink and what a
// launch and a drag put away.

#include <gtest/gtest.h>

#include "config/GameGlobal.h"
#include "engine/BitmapLabel.h"
#include "engine/Node.h"
#include "game/IntroHints.h"
#include "support/HeadlessStage.h"

using namespace qov;

namespace {

class IntroHintsTest : public ::testing::Test {
protected:
    static constexpr float kBlasterX = 200.0f;
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override {
        hints.build(scene.get(), {480.0f, 320.0f});
        hints.buildDragHints(scene.get(), kBlasterX);
    }

    qt::HeadlessStage stage;
    qe::RefPtr<qe::Node> scene = qe::Node::create();
    IntroHints hints;
};

TEST_F(IntroHintsTest, TheLaunchHintBlinksSixteenFramesOnSixteenOffUntilTheLaunch) {
    ASSERT_TRUE(hints.intro());
    for (int frame = 1; frame <= 64; ++frame) {
        hints.tickIntroHints(kDt, kBlasterX);
        EXPECT_EQ(hints.launchHint()->isVisible(), (frame & 16) == 0) << "frame " << frame;
    }
    hints.launched();
    EXPECT_FALSE(hints.intro());
    EXPECT_FALSE(hints.launchHint()->isVisible());
    // Over: further frames neither show it nor move the drag hints.
    const qe::Point left = hints.dragHintLeft()->position();
    for (int frame = 0; frame < 40; ++frame) hints.tickIntroHints(kDt, kBlasterX);
    EXPECT_FALSE(hints.launchHint()->isVisible());
    EXPECT_EQ(hints.dragHintLeft()->position(), left);
}

TEST_F(IntroHintsTest, TheDragHintsSlideOutFadingAndStartAgainBesideTheBlasterOnceAtTheFloor) {
    const float y = GameGlobal::inst().BlasterElevation.m_fValue;
    const float dt = 0.5f;  // 32 opacity steps and 32 points a frame
    hints.tickIntroHints(dt, kBlasterX);
    EXPECT_EQ(hints.dragHintLeft()->opacity(), 255 - 32);
    EXPECT_EQ(hints.dragHintRight()->opacity(), 255 - 32);
    EXPECT_EQ(hints.dragHintLeft()->position(), qe::Point(kBlasterX - 64 - 32, y));
    EXPECT_EQ(hints.dragHintRight()->position(), qe::Point(kBlasterX + 64 + 32, y));
    // Down to the floor of 128, never below it.
    for (int frame = 0; frame < 3; ++frame) hints.tickIntroHints(dt, kBlasterX);
    EXPECT_EQ(hints.dragHintLeft()->opacity(), 128);
    // The next frame starts the slide again from where the Blaster is now.
    hints.tickIntroHints(dt, 300.0f);
    EXPECT_EQ(hints.dragHintLeft()->opacity(), 255);
    EXPECT_EQ(hints.dragHintRight()->opacity(), 255);
    EXPECT_EQ(hints.dragHintLeft()->position(), qe::Point(300 - 64, y));
    EXPECT_EQ(hints.dragHintRight()->position(), qe::Point(300 + 64, y));

    hints.dragged();
    EXPECT_FALSE(hints.dragHintLeft()->isVisible());
    EXPECT_FALSE(hints.dragHintRight()->isVisible());
    EXPECT_TRUE(hints.intro()) << "a drag is not a launch";
}

TEST_F(IntroHintsTest, TheCornerHintsBlinkFourFramesOnFourOffAndStartAgainHidden) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (int frame = 1; frame <= 16; ++frame) {
            hints.tickCornerHints(true);
            EXPECT_EQ(hints.hintLabel1()->isVisible(), (frame & 4) != 0) << "frame " << frame;
            EXPECT_EQ(hints.hintLabel2()->isVisible(), (frame & 4) != 0) << "frame " << frame;
        }
        // Frame 6 of a blink would show them; the counter starts again.
        for (int frame = 0; frame < 6; ++frame) hints.tickCornerHints(true);
        hints.tickCornerHints(false);
        EXPECT_FALSE(hints.hintLabel1()->isVisible());
        EXPECT_FALSE(hints.hintLabel2()->isVisible());
    }
}

}  // namespace
