// The bridges against a real Java VM and a recording host activity.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "BridgeOperations.h"
#include "JavaVm.h"
#include "bridge/QOVAudioEngine.h"
#include "bridge/QOVAudioEngineJni.h"
#include "bridge/QOVOpenFeint.h"
#include "bridge/QOVOpenFeintJni.h"
#include "engine/MainThread.h"
#include "support/TestSupport.h"

namespace {

using Calls = std::vector<std::string>;

class JniBridge : public ::testing::Test {
protected:
    void SetUp() override {
        jt::setHostFloat("soundVolume", bt::kHostSoundVolume);
        jt::setHostFloat("musicVolume", bt::kHostMusicVolume);
        jt::setHostBool("musicPlaying", bt::kHostMusicPlaying);
        jt::setHostBool("loggedIn", bt::kHostLoggedIn);
        jt::setHostString("throwFrom", nullptr);
        jt::setHostBool("reportPreloads", false);
        jt::takeHostCalls();
        jt::takeJvmOutput();
    }
    void TearDown() override {
        QOVAudioEngine::sharedEngine()->registerPreloadCompletionFunc(nullptr, nullptr);
        qe::runMainThreadTasks();
        EXPECT_FALSE(jt::env()->ExceptionCheck()) << "a Java exception was left pending";
        // Checked JNI reports misuse (unchecked exceptions, piled-up local
        // references) as warnings; any of them is a fault of ours.
        const std::string output = jt::takeJvmOutput();
        EXPECT_EQ(output.find("WARNING"), std::string::npos) << output;
        EXPECT_EQ(output.find("FATAL"), std::string::npos) << output;
    }
};

class JniBridgeOperation : public JniBridge, public ::testing::WithParamInterface<bt::Operation> {};

TEST_P(JniBridgeOperation, ReachesItsJavaMethodWithItsArgumentsAndReturnsItsResult) {
    const bt::Operation& op = GetParam();
    qt::LogCapture log;
    EXPECT_EQ(op.viaEngine(), op.success);
    EXPECT_EQ(jt::takeHostCalls(), op.calls);
    EXPECT_EQ(op.viaExport(), op.success);
    EXPECT_EQ(jt::takeHostCalls(), op.calls);
    EXPECT_TRUE(log.lines().empty());
}

INSTANTIATE_TEST_SUITE_P(EveryOperation, JniBridgeOperation, ::testing::ValuesIn(bt::operations()),
                         [](const auto& row) { return std::string(row.param.label); });

TEST_F(JniBridge, AnswersFollowTheHost) {
    jt::setHostFloat("soundVolume", 0.0f);
    jt::setHostFloat("musicVolume", 1.0f);
    jt::setHostBool("musicPlaying", false);
    jt::setHostBool("loggedIn", true);
    EXPECT_EQ(QOVAudioEngine::sharedEngine()->getQOVSoundVolume(), 0.0f);
    EXPECT_EQ(QOVAudioEngine::sharedEngine()->getQOVMusicVolume(), 1.0f);
    EXPECT_FALSE(QOVAudioEngine::sharedEngine()->isQOVMusicPlaying("T1_Layer0.ogg"));
    EXPECT_TRUE(QOVOpenFeint::sharedEngine()->isUserLoggedIn());
}

TEST_F(JniBridge, TextsArriveAsTheSameCharactersEvenWhereJniWouldMisreadThem) {
    struct Case {
        const char* sent;
        const char* received;
    };
    const Case cases[] = {
        {"Top score \xF0\x9F\x8E\xAE!", "postFacebook(Top score \xF0\x9F\x8E\xAE!)"},
        {"caf\xE9", "postFacebook(caf\xEF\xBF\xBD)"},
    };
    for (const Case& c : cases) {
        QOVOpenFeint::sharedEngine()->postFacebook(c.sent);
        EXPECT_EQ(jt::takeHostCalls(), Calls{c.received});
    }
}

TEST_F(JniBridge, ACallFromAThreadThatIsNotAttachedAttachesItUntilTheThreadEnds) {
    jint before = JNI_OK, after = JNI_ERR;
    std::thread worker([&] {
        JNIEnv* env = nullptr;
        before = jt::vm()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
        QOVAudioEngine::sharedEngine()->playQOVSound("T3_Tag.ogg");
        // Every call from here on must find its own environment: many calls
        // with no Java frame to free local references leave none behind
        // (checked JNI warns when they pile up).
        for (int i = 0; i < 100; ++i) QOVAudioEngine::sharedEngine()->isQOVMusicPlaying("T1_Layer0.ogg");
        after = jt::vm()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
    });
    worker.join();
    EXPECT_EQ(before, JNI_EDETACHED);
    EXPECT_EQ(after, JNI_OK);
    const Calls calls = jt::takeHostCalls();
    ASSERT_EQ(calls.size(), 101u);
    EXPECT_EQ(calls.front(), "playQOVSound(T3_Tag.ogg)");
    EXPECT_FALSE(jt::hostLastCallerAlive()) << "the thread was not detached when it ended";
}

TEST_F(JniBridge, AHostMethodThatThrowsAnswersTheFailureResultAndLeavesNothingPending) {
    struct Case {
        const char* method;
        std::function<std::string()> call;
        std::string failure;
    };
    const Case cases[] = {
        {"getQOVMusicVolume", [] { return bt::text(QOVAudioEngine::sharedEngine()->getQOVMusicVolume()); }, "-1"},
        {"isQOVMusicPlaying", [] { return bt::text(QOVAudioEngine::sharedEngine()->isQOVMusicPlaying("a.ogg")); },
         "false"},
        {"isUserLoggedIn", [] { return bt::text(QOVOpenFeint::sharedEngine()->isUserLoggedIn()); }, "true"},
        {"playQOVMusic",
         [] {
             QOVAudioEngine::sharedEngine()->playQOVMusic("a.ogg", true);
             return std::string();
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        jt::setHostString("throwFrom", c.method);
        qt::LogCapture log;
        EXPECT_EQ(c.call(), c.failure);
        EXPECT_FALSE(jt::env()->ExceptionCheck());
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].message, std::string("Static method ") + c.method + " threw a Java exception");
        EXPECT_EQ(log.lines()[0].priority, qe::LogPriority::Debug);
        jt::setHostString("throwFrom", nullptr);
        jt::takeHostCalls();
        // The next call goes through normally.
        QOVAudioEngine::sharedEngine()->rewindQOVMusic("a.ogg");
        EXPECT_EQ(jt::takeHostCalls(), Calls{"rewindQOVMusic(a.ogg)"});
    }
}

struct Listener {
    std::vector<std::string> names;
    std::vector<std::thread::id> threads;
    static void callback(void* target, const char* name) {
        auto* self = static_cast<Listener*>(target);
        self->names.push_back(name);
        self->threads.push_back(std::this_thread::get_id());
    }
};

bool waitForMainThreadTask() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (qe::pendingMainThreadTasks() == 0) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST_F(JniBridge, APreloadReportedOnAJavaThreadReachesTheRegisteredFunctionOnTheMainThread) {
    Listener listener;
    QOVAudioEngine::sharedEngine()->registerPreloadCompletionFunc(&listener, &Listener::callback);
    jt::setHostBool("reportPreloads", true);
    qt::LogCapture log;

    QOVAudioEngine::sharedEngine()->preloadQOVMusicAsync("T1_Layer0.ogg");
    ASSERT_TRUE(waitForMainThreadTask());
    EXPECT_TRUE(listener.names.empty()) << "the report must wait for the main thread";
    EXPECT_EQ(qe::runMainThreadTasks(), 1);

    EXPECT_EQ(listener.names, std::vector<std::string>{"T1_Layer0.ogg"});
    EXPECT_EQ(listener.threads, std::vector<std::thread::id>{std::this_thread::get_id()});
    EXPECT_TRUE(log.contains("Calling nativePreloadComplete"));
    EXPECT_EQ(log.lines().at(0).tag, "libQOVMusic");
    EXPECT_EQ(jt::takeHostCalls(), Calls{"preloadQOVMusicAsync(T1_Layer0.ogg)"});
}

TEST_F(JniBridge, RegisteringTwiceKeepsTheSecond) {
    Listener first, second;
    QOVAudioEngine::sharedEngine()->registerPreloadCompletionFunc(&first, &Listener::callback);
    QOVAudioEngine::sharedEngine()->registerPreloadCompletionFunc(&second, &Listener::callback);
    jt::reportPreloadFromJavaThread("T2_Layer3.ogg");
    EXPECT_EQ(qe::runMainThreadTasks(), 1);
    EXPECT_TRUE(first.names.empty());
    EXPECT_EQ(second.names, std::vector<std::string>{"T2_Layer3.ogg"});
}

TEST_F(JniBridge, WithNothingRegisteredAReportDoesNothing) {
    jt::reportPreloadFromJavaThread("T1_Layer0.ogg");
    EXPECT_EQ(qe::runMainThreadTasks(), 1);  // runs, reaches no one, and does not crash
}

TEST_F(JniBridge, AReportWithoutANameIsIgnored) {
    Listener listener;
    QOVAudioEngine::sharedEngine()->registerPreloadCompletionFunc(&listener, &Listener::callback);
    qt::LogCapture log;
    jt::reportPreloadFromJavaThread(nullptr);
    EXPECT_EQ(qe::runMainThreadTasks(), 0);
    EXPECT_TRUE(listener.names.empty());
    EXPECT_TRUE(log.contains("nativePreloadComplete was given no file name"));
}

}  // namespace
