// What the program says and answers at its edges: assets that are not
// there, a screenshot that cannot be written, how much it logs by default,
// and a language given on the command line.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/ProgramRun.h"
#include "platform/Runner.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

dt::EnvChanges headlessEnv(dt::EnvChanges more = {}) {
    const std::string data = qt::makeTempDirectory("run-data");
    more.insert(more.begin(), {{"XDG_DATA_HOME", data}, {"HOME", data}, {"SDL_AUDIODRIVER", "dummy"}});
    return more;
}

// A copy of the assets (links) without the named files.
std::string assetsWithout(std::initializer_list<const char*> missing) {
    const std::string dir = qt::makeTempDirectory("assets-less");
    for (const auto& entry : fs::directory_iterator(QUOVANA_SOURCE_ASSETS)) {
        const std::string name = entry.path().filename().string();
        bool skip = false;
        for (const char* m : missing) skip = skip || name == m;
        if (!skip) fs::create_symlink(entry.path(), fs::path(dir) / name);
    }
    return dir;
}

TEST(MissingAssets, WithoutThemTheProgramSaysWhereItLookedAndFails) {
    const std::string empty = qt::makeTempDirectory("no-assets");
    const std::string nowhere = empty + "/not-here";
    for (const std::string& dir : {nowhere, empty}) {
        const dt::ProgramResult run = dt::runProgram(
            {"--headless", "--frames", "5"}, headlessEnv({{"QUOVANA_ASSETS", dir}, {"QUOVANA_ASSETS_FALLBACK", "0"}}));
        EXPECT_NE(run.exitCode, 0) << dir;
        const auto lines = run.errLines("assets were not found");
        ASSERT_EQ(lines.size(), 1u) << run.err;
        EXPECT_NE(lines[0].find(dir), std::string::npos) << lines[0];
        EXPECT_EQ(run.errLines("First frame drawn").size(), 0u) << "it went on to draw";
    }
}

TEST(MissingAssets, AWrongAssetsVariableIsToldWhenOthersAreFound) {
    const std::string wrong = qt::makeTempDirectory("wrong-assets");
    const dt::ProgramResult run = dt::runProgram(
        {"--headless", "--frames", "5"}, headlessEnv({{"QUOVANA_ASSETS", wrong}, {"QUOVANA_ASSETS_FALLBACK", ""}}));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const auto lines = run.errLines("QUOVANA_ASSETS=" + wrong + " holds none");
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_NE(lines[0].find(QUOVANA_SOURCE_ASSETS), std::string::npos) << lines[0];
}

TEST(MissingAssets, OneFileMissingIsLoggedAndTheGameGoesOn) {
    const std::string dir = assetsWithout({"Default.png"});
    const dt::ProgramResult run = dt::runProgram({"--headless", "--frames", "30"},
                                                 headlessEnv({{"QUOVANA_ASSETS", dir}, {"QUOVANA_ASSETS_ONLY", "1"}}));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_FALSE(run.errLines("Default.png").empty()) << run.err;
}

// The assets with one file missing, cut to half its length or replaced by
// a few words.
std::string assetsWithDamaged(const std::string& file, const std::string& damage) {
    const std::string dir = assetsWithout({file.c_str()});
    const fs::path source = fs::path(QUOVANA_SOURCE_ASSETS) / file;
    if (damage == "half") {
        std::ifstream in(source, std::ios::binary);
        const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(fs::path(dir) / file, std::ios::binary) << whole.substr(0, whole.size() / 2);
    } else if (damage == "garbage") {
        std::ofstream(fs::path(dir) / file, std::ios::binary) << "<plist><dict><key>frames";
    }
    return dir;
}

TEST(DamagedInstall, SheetsPlayCannotDoWithoutAreNamedAtStartAndTheRunFails) {
    struct Case {
        const char* file;
        const char* damage;  // missing, half, garbage
        const char* said;
    };
    const Case cases[] = {
        {"EnemySheet.png", "missing", "EnemySheet.png is missing"},
        {"BlasterSheet.png", "half", "BlasterSheet.png: truncated PNG"},
        {"EnemySheet.plist", "garbage", "EnemySheet.plist: "},
        {"EnemySheet.plist", "missing", "EnemySheet.plist is missing"},
    };
    for (const Case& c : cases) {
        const std::string dir = assetsWithDamaged(c.file, c.damage);
        const dt::ProgramResult run = dt::runProgram(
            {"--headless", "--frames", "30"}, headlessEnv({{"QUOVANA_ASSETS", dir}, {"QUOVANA_ASSETS_ONLY", "1"}}));
        SCOPED_TRACE(std::string(c.file) + " " + c.damage);
        EXPECT_EQ(run.exitCode, 1) << run.err;
        const auto lines = run.errLines("cannot be played");
        ASSERT_EQ(lines.size(), 1u) << run.err;
        EXPECT_NE(lines[0].find(c.said), std::string::npos) << lines[0];
        EXPECT_EQ(run.errLines("First frame drawn").size(), 0u) << "it went on to draw";
    }
    // Whole sheets pass, from the same kind of copy.
    const dt::ProgramResult whole =
        dt::runProgram({"--headless", "--frames", "5"},
                       headlessEnv({{"QUOVANA_ASSETS", assetsWithout({})}, {"QUOVANA_ASSETS_ONLY", "1"}}));
    EXPECT_EQ(whole.exitCode, 0) << whole.err;
}

TEST(CommandLine, WhatCannotBeDoneIsRefusedSayingWhy) {
    const std::string folder = qt::makeTempDirectory("replay-folder");
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> said;  // all on the one line
    };
    const Case cases[] = {
        {{"--screenshot", ""}, {"--screenshot needs a name"}},
        {{"--data-dir", ""}, {"--data-dir needs a name"}},
        {{"--scene", "nosuch"}, {"no scene named nosuch", "the scenes are: ", "menu", "gameover", "credits2"}},
        {{"--replay", folder}, {"cannot play the replay " + folder + ": it is a folder"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--headless", "--frames", "5"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const dt::ProgramResult run = dt::runProgram(args, headlessEnv());
        SCOPED_TRACE(c.said.front());
        EXPECT_EQ(run.exitCode, 2) << run.err;
        const auto lines = run.errLines(c.said.front());
        ASSERT_EQ(lines.size(), 1u) << run.err;
        for (const std::string& text : c.said) EXPECT_NE(lines[0].find(text), std::string::npos) << lines[0];
    }
}

// With no display the game's own line comes first (before what the video
// drivers print as they are tried) and names a command that can be run:
// the program as it was started, headless.
TEST(NoDisplay, TheFirstLineSaysWhatToRunInstead) {
    const dt::ProgramResult run = dt::runProgram({"--frames", "5"}, headlessEnv({{"DISPLAY", ""},
                                                                                 {"WAYLAND_DISPLAY", ""},
                                                                                 {"XDG_RUNTIME_DIR", ""},
                                                                                 {"SDL_VIDEODRIVER", ""},
                                                                                 {"QUOVANA_LAUNCHER", ""}}));
    EXPECT_EQ(run.exitCode, 1) << run.err;
    const std::string first = run.err.substr(0, run.err.find('\n'));
    EXPECT_EQ(first.rfind("quovana: there is no display to open a window on", 0), 0u) << run.err;
    EXPECT_NE(first.find(std::string(QUOVANA_EXE) + " --headless"), std::string::npos) << first;
}

TEST(Screenshot, OneThatCannotBeWrittenIsOneErrorAndAFailedRun) {
    const std::string path = qt::makeTempDirectory("shot") + "/no-such-dir/shot.png";
    const dt::ProgramResult run = dt::runProgram({"--headless", "--frames", "5", "--screenshot", path}, headlessEnv());
    EXPECT_NE(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.errLines("Cannot write screenshot").size(), 1u) << run.err;
}

TEST(DataFolder, OneThatCannotBeMadeIsSaidOnceAndAHeadlessRunToldToKeepDataFails) {
    const std::string root = qt::makeTempDirectory("unmakeable");
    std::ofstream(root + "/a-file") << "not a folder";
    const std::string folder = root + "/a-file/quovana";
    // The default folder: the game plays (and says so once).
    const dt::ProgramResult played = dt::runProgram({"--headless", "--autoplay", "--frames", "300"},
                                                    headlessEnv({{"XDG_DATA_HOME", root + "/a-file"}}));
    EXPECT_EQ(played.exitCode, 0) << played.err;
    const auto lines = played.errLines(folder);
    ASSERT_EQ(lines.size(), 1u) << played.err;
    EXPECT_NE(lines[0].find("Scores and settings will not be kept: the data folder " + folder +
                            " could not be made (Not a directory)"),
              std::string::npos)
        << lines[0];
    EXPECT_TRUE(played.errLines(".tmp-").empty()) << played.err;
    // Named on the command line: nothing it was asked to keep can be.
    const dt::ProgramResult asked =
        dt::runProgram({"--headless", "--autoplay", "--frames", "300", "--data-dir", folder}, headlessEnv());
    EXPECT_EQ(asked.exitCode, 1) << asked.err;
    EXPECT_EQ(asked.errLines("quovana: the data folder " + folder + " could not be made").size(), 1u) << asked.err;
    EXPECT_TRUE(asked.errLines("First frame drawn").empty()) << "it went on to play";
}

TEST(LogLevel, QuietByDefaultAndEveryLineWithDebug) {
    const dt::ProgramResult quiet = dt::runProgram({"--headless", "--frames", "30"}, headlessEnv());
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_TRUE(quiet.errLines("D/").empty()) << quiet.err;
    EXPECT_FALSE(quiet.errLines("I/Quovana: First frame drawn").empty()) << quiet.err;

    const dt::ProgramResult debug =
        dt::runProgram({"--headless", "--frames", "30", "--log-level", "debug"}, headlessEnv());
    EXPECT_EQ(debug.exitCode, 0);
    for (const char* line :
         {"D/Quovana: Run SplashScene", "D/Quovana: SplashScene::init()", "D/Quovana: PTM: 32.000000"})
        EXPECT_EQ(debug.errLines(line).size(), 1u) << line;
}

TEST(LanguageOption, UsualAndFileCodesBothName) {
    struct Case {
        const char* given;
        const char* file;  // "" refused
    };
    const Case cases[] = {
        {"en", "en"}, {"fr", "fr"}, {"it", "it"}, {"de", "ge"}, {"ge", "ge"}, {"es", "sp"}, {"sp", "sp"},
        {"ko", "ko"}, {"zh", "ch"}, {"ch", "ch"}, {"xx", ""},   {"DE", ""},   {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app::languageFileCode(c.given), c.file) << c.given;
        const char* argv[] = {"quovana", "--language", c.given};
        app::CommandLine options;
        std::string error;
        EXPECT_EQ(app::parseCommandLine(3, argv, options, error), *c.file != '\0') << c.given;
        if (*c.file) {
            EXPECT_EQ(options.language, c.file);
        }
    }
}

TEST(LanguageOption, WithoutASceneItIsTheRunsLanguageAndTheLanguageScreenIsSkipped) {
    struct Case {
        const char* code;
        const char* loadLine;
    };
    for (const Case& c :
         {Case{"de", "Reading GameText file: GameText_ge.txt"}, Case{"zh", "Building Chinese Text List"}}) {
        // Past the splash and its fade (3.5 s).
        const dt::ProgramResult run = dt::runProgram(
            {"--headless", "--frames", "100", "--fixed-dt", "0.05", "--language", c.code, "--log-level", "debug"},
            headlessEnv());
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.errLines(c.loadLine).size(), 1u) << c.code << "\n" << run.err;
        EXPECT_TRUE(run.errLines("LanguageScene::init()").empty()) << c.code;
        EXPECT_FALSE(run.errLines("MainMenuScene::init()").empty()) << c.code;
    }
    // Without it the player chooses.
    const dt::ProgramResult asks =
        dt::runProgram({"--headless", "--frames", "100", "--fixed-dt", "0.05", "--log-level", "debug"}, headlessEnv());
    EXPECT_FALSE(asks.errLines("LanguageScene::init()").empty());
    EXPECT_TRUE(asks.errLines("Processing GameText").empty());
}

}  // namespace

namespace {

// In a real window the program opens a sound device, as a player's run
// does; with no sound card the sound library complains, at length. Needs
// an X display (ctest runs it under xvfb-run); skipped without one.
TEST(RealWindowRun, NoSoundLibraryNoiseAtTheDefaultLevel) {
    if (!qe::Runner::displayAvailable()) GTEST_SKIP() << "no display (run under xvfb-run)";
    const dt::EnvChanges env = headlessEnv({{"SDL_AUDIODRIVER", ""}, {"SDL_VIDEODRIVER", "x11"}});
    const dt::ProgramResult run = dt::runProgram({"--frames", "20", "--scene", "menu"}, env);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.errLines("ALSA lib").empty()) << run.err;
    EXPECT_TRUE(run.errLines("D/").empty()) << run.err;
    EXPECT_FALSE(run.errLines("First frame drawn").empty()) << run.err;
    // With the debug level they are there to read, in the log's own form.
    const dt::ProgramResult debug = dt::runProgram({"--frames", "20", "--scene", "menu", "--log-level", "debug"}, env);
    EXPECT_TRUE(debug.errLines("ALSA lib").empty()) << debug.err;
}

}  // namespace

namespace {

// Xvfb has no GPU: OpenGL there is drawn on the CPU by every core, so the
// game draws with SDL's own software renderer, and says why; a renderer
// named in SDL_RENDER_DRIVER is still the one made.
TEST(RealWindowRun, ADisplayWithoutAGpuGetsTheSoftwareRendererUnlessOneIsNamed) {
    if (!qe::Runner::displayAvailable()) GTEST_SKIP() << "no display (run under xvfb-run)";
    const dt::EnvChanges env = headlessEnv({{"SDL_VIDEODRIVER", "x11"}, {"SDL_RENDER_DRIVER", ""}});
    const dt::ProgramResult run = dt::runProgram({"--frames", "2", "--scene", "menu", "--log-level", "info"}, env);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.errLines("No GPU on this display").size(), 1u) << run.err;
    EXPECT_EQ(run.errLines("Renderer software (software").size(), 1u) << run.err;

    const dt::EnvChanges named = headlessEnv({{"SDL_VIDEODRIVER", "x11"}, {"SDL_RENDER_DRIVER", "opengl"}});
    const dt::ProgramResult asked = dt::runProgram({"--frames", "2", "--scene", "menu", "--log-level", "info"}, named);
    EXPECT_EQ(asked.exitCode, 0) << asked.err;
    EXPECT_TRUE(asked.errLines("No GPU on this display").empty()) << asked.err;
    EXPECT_EQ(asked.errLines("Renderer software").empty(), asked.errLines("Renderer opengl").size() == 1u) << asked.err;
}

}  // namespace

namespace {

// A window run remembers its placement on the way out; a viewed screen
// does not, and creates nothing in the data directory.
TEST(RealWindowRun, ViewingAScreenInAWindowStoresNothing) {
    if (!qe::Runner::displayAvailable()) GTEST_SKIP() << "no display (run under xvfb-run)";
    const std::string data = qt::makeTempDirectory("window-view");
    const dt::EnvChanges env = {
        {"XDG_DATA_HOME", data}, {"HOME", data}, {"SDL_AUDIODRIVER", "dummy"}, {"SDL_VIDEODRIVER", "x11"}};
    const dt::ProgramResult view = dt::runProgram({"--frames", "10", "--scene", "options"}, env);
    EXPECT_EQ(view.exitCode, 0) << view.err;
    EXPECT_TRUE(fs::is_empty(data)) << "the view wrote into " << data;
    // A run of the game itself keeps the window for next time.
    const dt::ProgramResult play = dt::runProgram({"--frames", "10"}, env);
    EXPECT_EQ(play.exitCode, 0) << play.err;
    EXPECT_TRUE(fs::exists(fs::path(data) / "quovana" / "settings.xml"));
}

}  // namespace
