// Whether the data folder can keep anything, asked once at start: the
// answer names the folder and the real cause, and asking leaves nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/DataFile.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

TEST(DataFolder, SaysWhichFolderCannotKeepFilesAndWhy) {
    const std::string root = qt::makeTempDirectory("data-folder");
    std::ofstream(root + "/a-file") << "not a folder";
    const struct Case {
        const char* what;
        std::string folder;
        const char* says;  // nullptr: writable
    } cases[] = {
        {"a new folder two levels down", root + "/made/here", nullptr},
        {"a folder under a file", root + "/a-file/quovana", "could not be made (Not a directory)"},
        {"a file at the folder's name", root + "/a-file", "could not be made"},
        // Even root cannot make a file in /proc.
        {"a folder no one may write", "/proc/self", "cannot be written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        const bool writable = qe::dataFolderWritable(c.folder + "/settings.xml", why);
        EXPECT_EQ(writable, c.says == nullptr) << why;
        if (c.says) {
            EXPECT_NE(why.find("the data folder " + c.folder + " "), std::string::npos) << why;
            EXPECT_NE(why.find(c.says), std::string::npos) << why;
        }
    }
    ASSERT_TRUE(fs::is_directory(root + "/made/here"));
    EXPECT_TRUE(fs::is_empty(root + "/made/here")) << "the probe's file is left behind";
}

}  // namespace
