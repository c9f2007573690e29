// A game the bot plays is recorded with what a real window does to it
// (jittery steps, music reported ready frames late, a trip to the
// background) and played back on a stage whose music is ready at once: the
// game ends with the same score, tags, chain and final positions.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "replay/RecordedGame.h"

using namespace qov;

namespace {

using rt::playBack;
using rt::Played;
using rt::PlayedBack;
using rt::recordGame;

using ReplayPlayback = rt::ShortGames;

TEST_F(ReplayPlayback, ABotGameReplaysToTheSameEndWhateverTheFramesDeliveredWhen) {
    const Played played = recordGame(31);
    ASSERT_FALSE(played.bytes.empty()) << "the game did not end";
    EXPECT_TRUE(std::filesystem::exists(played.path)) << played.path;

    replay::Replay recorded;
    std::string error;
    ASSERT_TRUE(replay::readReplay(played.bytes, recorded, error)) << error;
    EXPECT_EQ(recorded.trailer.score, played.score);
    EXPECT_EQ(recorded.trailer.tags, played.tags);
    EXPECT_EQ(recorded.trailer.bestChain, played.chain);
    bool sawBackground = false;
    for (const replay::Step& step : recorded.steps)
        sawBackground |= step.kind == replay::Step::Kind::Outside && step.event == qe::OutsideEvent::Background;
    EXPECT_TRUE(sawBackground);

    const PlayedBack back = playBack(recorded);
    ASSERT_TRUE(back.started);
    EXPECT_TRUE(back.ended);
    EXPECT_EQ(back.mismatch, "");
    EXPECT_EQ(back.result.score, played.score);
    EXPECT_EQ(back.result.blasterX, recorded.trailer.blasterX);
    EXPECT_EQ(back.result.ballY, recorded.trailer.ballY);

    // Another seed under the same inputs is another game, and is told apart
    // where it ends, not after waiting for music it never asks for.
    replay::Replay other = recorded;
    other.header.seed += 1;
    const std::string differs = playBack(other).mismatch;
    EXPECT_NE(differs, "");
    EXPECT_EQ(differs.find("never came"), std::string::npos) << differs;
}

}  // namespace
