// Printed output that cannot be written (a full disk here) fails the run:
// a script reading the help, the licences or a replay's verdict must not
// take a cut-short text for the whole one.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/ProgramRun.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Both variables point the child at the test's own directory, so no run reads or writes the data
// of the user running the tests, and the dummy driver needs no sound card.
dt::EnvChanges quietEnv(const std::string& data) {
    return {{"XDG_DATA_HOME", data}, {"HOME", data}, {"SDL_AUDIODRIVER", "dummy"}};
}

TEST(Output, AFullDiskFailsEveryPrintingOption) {
    // This Linux device opens like a file but refuses every write with "no space left", so a full
    // disk needs no real one.
    ASSERT_TRUE(fs::exists("/dev/full"));
    const std::string data = qt::makeTempDirectory("output-data");
    for (const char* option : {"--help", "--version", "--licenses", "--man"}) {
        // The control run: it shows that the option works when its output can be written, so a
        // failure below comes from the device alone.
        const dt::ProgramResult whole = dt::runProgram({option}, quietEnv(data));
        EXPECT_EQ(whole.exitCode, 0) << option;
        EXPECT_FALSE(whole.out.empty()) << option;
        const dt::ProgramResult full = dt::runProgram({option}, quietEnv(data), "/dev/full");
        EXPECT_NE(full.exitCode, 0) << option;
        EXPECT_EQ(full.errLines("cannot write to standard output").size(), 1u) << option << ": " << full.err;
    }
}

TEST(Output, AVerdictThatCannotBeWrittenIsNoPass) {
    const std::string data = qt::makeTempDirectory("output-replay");
    const dt::ProgramResult game = dt::runProgram({"--headless", "--autoplay", "--give-up", "--games", "1", "--seed",
                                                   "4", "--render-every", "97", "--data-dir", data},
                                                  quietEnv(data));
    ASSERT_EQ(game.exitCode, 0) << game.err;
    std::vector<std::string> replays;
    // The replay's file name is not known beforehand, so the folder is listed; one game must leave
    // exactly one file for replays[0] to be the right one.
    for (const auto& entry : fs::directory_iterator(data + "/replays")) replays.push_back(entry.path().string());
    ASSERT_EQ(replays.size(), 1u);
    const dt::ProgramResult verified =
        dt::runProgram({"--headless", "--replay", replays[0], "--verify"}, quietEnv(data));
    EXPECT_EQ(verified.exitCode, 0) << verified.out << verified.err;
    const dt::ProgramResult full =
        dt::runProgram({"--headless", "--replay", replays[0], "--verify"}, quietEnv(data), "/dev/full");
    // The same replay has just passed, so only the unwritten verdict can make this run fail.
    EXPECT_NE(full.exitCode, 0) << full.err;
    EXPECT_EQ(full.errLines("cannot write to standard output").size(), 1u) << full.err;
}

}  // namespace
