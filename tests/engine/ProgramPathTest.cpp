// Finding the running program's own file: on Linux from /proc, and, as a
// fallback on every system, a bare name on the system's PATH (split at ':'
// on Linux, ';' on Windows, where ".exe" may be left off).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Resources.h"
#include "support/TestSupport.h"

namespace {

TEST(ProgramPath, TheRunningProgramIsItsOwnFile) {
    const std::string self = qe::Resources::runningExecutable("test_engine");
    EXPECT_TRUE(std::filesystem::is_regular_file(self)) << self;
    EXPECT_EQ(std::filesystem::path(self).filename(), "test_engine");
}

TEST(ProgramPath, ABareNameIsFoundInTheFirstFolderOfPathThatHoldsIt) {
    const std::string root = qt::makeTempDirectory("programpath");
    for (const char* folder : {"a", "b", "c"}) std::filesystem::create_directories(root + "/" + folder);
    std::ofstream(root + "/b/quovana") << "x";
    std::ofstream(root + "/c/quovana") << "x";
    std::ofstream(root + "/c/Quovana.exe") << "x";
    std::filesystem::create_directories(root + "/a/quovana");  // a folder by that name is not the program
    const std::string a = root + "/a", b = root + "/b", c = root + "/c";
    const struct {
        std::string path;
        char separator;
        std::string name, suffix, found;
    } kCases[] = {
        {a + ":" + b + ":" + c, ':', "quovana", "", b + "/quovana"},
        {a + ";" + b + ";" + c, ';', "quovana", "", b + "/quovana"},
        // Split at the other system's separator, the list is one folder that is not there.
        {a + ";" + b + ";" + c, ':', "quovana", "", ""},
        {a + ":" + c, ';', "quovana", "", ""},
        {a + ";" + c, ';', "Quovana", ".exe", c + "/Quovana.exe"},
        {a + ";;" + c, ';', "Quovana.exe", ".exe", c + "/Quovana.exe"},
        {a, ':', "quovana", "", ""},
        {"", ':', "quovana", "", ""},
    };
    for (const auto& k : kCases)
        EXPECT_EQ(qe::Resources::findOnPath(k.name, k.path, k.separator, k.suffix), k.found)
            << k.path << " split at " << k.separator;
}

}  // namespace
