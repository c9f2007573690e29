// The chain and score on their own: what a tag, a ball home, a lost ball and
// a smash do to the totals.

#include <gtest/gtest.h>

#include "game/ChainScore.h"

using namespace qov;

namespace {

TEST(ChainScore, TagsScoreAtOnceAndTheHomePaysTheChainTimesItsLength) {
    ChainScore score;
    score.tag(100, true);
    score.tag(250, true);
    EXPECT_EQ(score.score(), 350u);
    EXPECT_EQ(score.chain(), 2);
    EXPECT_EQ(score.tagTotal(), 2u);

    EXPECT_EQ(score.paySmash(), 700u) << "the smash pays and the chain goes on";
    EXPECT_EQ(score.chain(), 2);
    EXPECT_EQ(score.payHome(), 700u);
    EXPECT_EQ(score.score(), 350u + 700u + 700u);
    EXPECT_EQ(score.bestChain(), 2u);
    EXPECT_EQ(score.chain(), 0);
    EXPECT_EQ(score.paySmash(), 0u) << "no chain, nothing to pay";
}

TEST(ChainScore, AChainOfOneIsNotPaidAndALostBallForfeitsTheChain) {
    ChainScore score;
    score.tag(100, true);
    EXPECT_EQ(score.payHome(), 0u);
    EXPECT_EQ(score.chain(), 1) << "the chain of one runs on";
    score.tag(100, true);
    score.forfeit();
    EXPECT_EQ(score.chain(), 0);
    EXPECT_EQ(score.chainPoints(), 0u);
    EXPECT_EQ(score.powerUpTags(), 0);
    EXPECT_EQ(score.score(), 200u) << "what the tags scored stays";
    EXPECT_EQ(score.bestChain(), 0u);
}

TEST(ChainScore, TetheredTagsAndTheBugBlasterDoNotCountTowardsPowerUps) {
    ChainScore score;
    score.tetherTag();
    score.tag(10, true);  // the tethered tag takes its count back
    EXPECT_EQ(score.powerUpTags(), 0);
    EXPECT_EQ(score.tetherTags(), 0);
    score.tag(10, true);
    score.tag(10, false);  // while the Bug Blaster fires
    EXPECT_EQ(score.powerUpTags(), 1);
    EXPECT_EQ(score.tagTotal(), 3u);
}

}  // namespace
