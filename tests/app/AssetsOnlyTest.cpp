// The fault runs take files out of a copy of the assets: with
// QUOVANA_ASSETS_ONLY=1 that copy is the only place searched, so a file
// taken away is really gone.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/Resources.h"
#include "support/TestSupport.h"

TEST(AssetsOnly, TheEnvironmentsDirectoryIsTheOnlyOneSearched) {
    const char* before = std::getenv("QUOVANA_ASSETS");
    const std::string saved = before ? before : "";
    const std::string dir = qt::makeTempDirectory("assets-only");
    setenv("QUOVANA_ASSETS", dir.c_str(), 1);
    qe::Resources& resources = qe::Resources::inst();

    setenv("QUOVANA_ASSETS_ONLY", "1", 1);
    resources.useDefaultSearchPaths("");
    EXPECT_EQ(resources.searchPaths(), std::vector<std::string>{dir});
    EXPECT_TRUE(resources.fullPath("Default.png").empty());  // only in the source tree's assets

    // Anything else leaves the fallbacks in place.
    setenv("QUOVANA_ASSETS_ONLY", "0", 1);
    resources.useDefaultSearchPaths("");
    EXPECT_GT(resources.searchPaths().size(), 1u);
    EXPECT_EQ(resources.searchPaths().front(), dir);

    unsetenv("QUOVANA_ASSETS_ONLY");
    if (saved.empty())
        unsetenv("QUOVANA_ASSETS");
    else
        setenv("QUOVANA_ASSETS", saved.c_str(), 1);
    resources.useDefaultSearchPaths("");
}
