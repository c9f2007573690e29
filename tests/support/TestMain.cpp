// The main of every test program: the headless environment first (no
// window system, no sound card, the repository's assets, a scratch
// directory in the build tree), unless the caller set these already.

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("QUOVANA_ASSETS", QUOVANA_TEST_ASSETS, 0);
    setenv("QUOVANA_TEST_TMP", QUOVANA_TEST_TMP_DIR, 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
