/*
 * Reports are sent straight to the audio engine's static entry point, with no Java VM, to see
 * which registered function they reach. The function and its target are one pair held by the
 * singleton, so they carry over from test to test unless cleared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/QOVAudioEngine.h"

namespace {

// The target pointer is the listener itself, and the name is copied into a string.
struct Listener {
    std::vector<std::string> names;
    static void callback(void* target, const char* name) { static_cast<Listener*>(target)->names.push_back(name); }
};

class PreloadCompletion : public ::testing::Test {
protected:
    // The listeners are locals of the tests; a registration left behind would point at a dead
    // object when the next report arrives.
    void TearDown() override { QOVAudioEngine::sharedEngine()->registerPreloadCompletionFunc(nullptr, nullptr); }
};

TEST_F(PreloadCompletion, AReportReachesTheRegisteredFunctionWithItsTargetAndName) {
    Listener listener;
    QOVAudioEngine::sharedEngine()->registerPreloadCompletionFunc(&listener, &Listener::callback);
    QOVAudioEngine::preloadComplete("T1_Layer0.ogg");
    QOVAudioEngine::preloadComplete("T11_Layer6.ogg");
    EXPECT_EQ(listener.names, (std::vector<std::string>{"T1_Layer0.ogg", "T11_Layer6.ogg"}));
}

TEST_F(PreloadCompletion, RegisteringAgainKeepsOnlyTheSecond) {
    Listener first, second;
    QOVAudioEngine::sharedEngine()->registerPreloadCompletionFunc(&first, &Listener::callback);
    QOVAudioEngine::sharedEngine()->registerPreloadCompletionFunc(&second, &Listener::callback);
    QOVAudioEngine::preloadComplete("T1_Layer0.ogg");
    EXPECT_TRUE(first.names.empty());
    EXPECT_EQ(second.names, std::vector<std::string>{"T1_Layer0.ogg"});
}

TEST_F(PreloadCompletion, WithNothingOrOnlyHalfRegisteredAReportDoesNothing) {
    QOVAudioEngine::preloadComplete("T1_Layer0.ogg");  // must not crash

    Listener listener;
    // Each half is tried alone: calling a null function would crash, and the callback would write
    // through a null target.
    QOVAudioEngine::sharedEngine()->registerPreloadCompletionFunc(&listener, nullptr);
    QOVAudioEngine::preloadComplete("T1_Layer0.ogg");
    QOVAudioEngine::sharedEngine()->registerPreloadCompletionFunc(nullptr, &Listener::callback);
    QOVAudioEngine::preloadComplete("T1_Layer0.ogg");
    EXPECT_TRUE(listener.names.empty());
}

}  // namespace
