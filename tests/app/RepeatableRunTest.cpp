// A headless run with a fixed step is the same run every time, the front end
// included: the splash's and the loading screen's pictures, the menus, the
// tutorial and the game all go by frames, not by how fast the machine is.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "app/ProgramRun.h"
#include "support/TestSupport.h"

namespace {

struct FrontEndRun {
    std::string summary;  // the bot's last line, without its wall-clock figures
    std::string picture;  // the last frame's PNG, byte for byte
    double playTime = 0.0;
};

FrontEndRun runFromTheSplash() {
    const std::string data = qt::makeTempDirectory("repeat-run");
    const std::string shot = data + "/last.png";
    // Only the last frame is drawn: the run is over in well under a second.
    const dt::ProgramResult run =
        dt::runProgram({"--headless", "--autoplay", "--seed", "22", "--frames", "1500", "--render-every", "5000",
                        "--language", "en", "--screenshot", shot},
                       {{"XDG_DATA_HOME", data}, {"HOME", data}, {"SDL_AUDIODRIVER", "dummy"}});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    FrontEndRun result;
    std::smatch match;
    if (std::regex_search(run.out, match, std::regex("autoplay: done .* playtime=([0-9.]+)"))) {
        result.summary = match[0];
        result.playTime = std::stod(match[1]);
    }
    std::ifstream in(shot, std::ios::binary);
    result.picture.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return result;
}

TEST(RepeatableRun, TwoFrontEndRunsWithOneSeedEndOnTheSamePicture) {
    const FrontEndRun first = runFromTheSplash();
    const FrontEndRun second = runFromTheSplash();
    ASSERT_FALSE(first.summary.empty());
    // Through splash, language, menu, tutorial and loading, and well into a game.
    EXPECT_GT(first.playTime, 10.0) << first.summary;
    EXPECT_EQ(first.summary, second.summary);
    ASSERT_FALSE(first.picture.empty());
    EXPECT_TRUE(first.picture == second.picture) << "the two runs ended on different pictures";
}

}  // namespace
