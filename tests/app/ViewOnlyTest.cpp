// Viewing a screen with --scene never changes the player's data: the real
// program runs every scene there is, a few frames each, against a home
// holding real settings and service files, which must come out of it
// byte for byte and untouched. Only --data-dir asks for the writes.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "app/ProgramRun.h"
#include "engine/Resources.h"
#include "frontend/ScreenFlow.h"
#include "support/TestSupport.h"

using namespace qov;

namespace {

namespace fs = std::filesystem;

struct FileState {
    std::string bytes;
    long long mtimeNs = 0;
    bool operator==(const FileState&) const = default;
};

// Every file below `root`, by path.
std::map<std::string, FileState> snapshot(const std::string& root) {
    std::map<std::string, FileState> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        struct stat info {};
        ::stat(entry.path().c_str(), &info);
        std::vector<std::uint8_t> bytes;
        qe::readWholeFile(entry.path().string(), bytes);
        files[entry.path().string()] = {
            {bytes.begin(), bytes.end()},
            static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec};
    }
    return files;
}

void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

// A player's data as the game leaves it: volumes, the played-once flag, a
// high-score table, an unlocked achievement, the service's own records.
void writePlayerData(const fs::path& dir) {
    writeFile(dir / "settings.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<settings>\n"
              "  <value key=\"BGMVol\">0.400000</value>\n  <value key=\"SFXVol\">0.200000</value>\n"
              "  <value key=\"PLAYEDONCE\">true</value>\n  <value key=\"Achv3\">true</value>\n"
              "  <value key=\"HS1\">5000</value>\n  <value key=\"HS2\">400</value>\n  <value key=\"HS3\">30</value>\n"
              "  <value key=\"HS4\">0</value>\n  <value key=\"HS5\">0</value>\n"
              "  <value key=\"WindowWidth\">800</value>\n  <value key=\"WindowHeight\">600</value>\n"
              "</settings>\n");
    writeFile(dir / "service.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<service>\n"
              "  <achievement id=\"797592\" unlocked=\"true\" percent=\"100\" />\n  <score>5000</score>\n</service>\n");
}

class ViewOnlyTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = qt::makeTempDirectory("view-home");
        // Both places the data directory may be taken from.
        writePlayerData(fs::path(home) / "xdg" / "quovana");
        writePlayerData(fs::path(home) / "home" / ".local" / "share" / "quovana");
        // Older than any write the run could make, so a rewrite of the same
        // bytes still shows.
        for (const auto& entry : fs::recursive_directory_iterator(home))
            if (entry.is_regular_file())
                fs::last_write_time(entry.path(), fs::last_write_time(entry.path()) - std::chrono::hours(1));
    }

    dt::EnvChanges env() const {
        return {{"HOME", home + "/home"}, {"XDG_DATA_HOME", home + "/xdg"}, {"SDL_AUDIODRIVER", "dummy"}};
    }

    std::string home;
};

TEST_F(ViewOnlyTest, NoSceneWritesThePlayersData) {
    const auto before = snapshot(home);
    ASSERT_EQ(before.size(), 4u);
    const std::vector<std::string> scenes = qov::screenNames();
    ASSERT_GE(scenes.size(), 10u);
    for (const std::string& scene : scenes) {
        // The game plays itself a little, so it gets as far as a launch.
        std::vector<std::string> args = {"--headless", "--frames", "90", "--scene", scene, "--seed", "3"};
        if (scene == "game") args.push_back("--autoplay");
        const dt::ProgramResult run = dt::runProgram(args, env());
        EXPECT_EQ(run.exitCode, 0) << scene << ": " << run.err;
        EXPECT_EQ(snapshot(home), before) << "the " << scene << " screen changed the player's files";
    }
}

TEST_F(ViewOnlyTest, ADataDirectoryNamedForTheViewKeepsWhatItDid) {
    const std::string data = qt::makeTempDirectory("view-data");
    const auto before = snapshot(home);
    const dt::ProgramResult run =
        dt::runProgram({"--headless", "--frames", "30", "--scene", "gameover", "--data-dir", data}, env());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(snapshot(home), before);
    // The sample score went into the table and to the service, there.
    std::vector<std::uint8_t> settings, service;
    ASSERT_TRUE(qe::readWholeFile(data + "/settings.xml", settings));
    ASSERT_TRUE(qe::readWholeFile(data + "/service.xml", service));
    EXPECT_NE(std::string(settings.begin(), settings.end()).find(">1234567<"), std::string::npos);
    EXPECT_NE(std::string(service.begin(), service.end()).find(">1234567<"), std::string::npos);
}

}  // namespace
