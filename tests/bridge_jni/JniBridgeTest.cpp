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

// The VM and the host's static fields live through the whole process, so each test starts by
// resetting them and ends by checking that it left no trace.
class JniBridge : public ::testing::Test {
protected:
    // Restores the answers the operation table expects, turns off throwing and automatic reports,
    // and then discards calls and output left from an earlier test.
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
    // The listener is unregistered before the queue is drained, so a leftover report cannot reach
    // a listener that went out of scope with the test.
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

// Both routes must give the same answer and the same Java calls. Taking the calls empties the
// host's list, so the second comparison sees only what the export did.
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

// Every setting is moved away from the value SetUp gave it, such as loggedIn from false to true,
// so a constant or remembered answer would fail.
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

// The first text has a four-byte character, which JNI's modified UTF-8 does not allow, and must
// arrive whole. The second has a lone E9 byte, which is not valid UTF-8 and must arrive as the
// replacement character EF BF BD.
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
    // Both start with the value the test does not want, so a worker that never wrote them would
    // fail the checks.
    jint before = JNI_OK, after = JNI_ERR;
    std::thread worker([&] {
        JNIEnv* env = nullptr;
        before = jt::vm()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
        QOVAudioEngine::sharedEngine()->playQOVSound("T3_Tag.ogg");
        // Every call from here on must find its own environment: many calls
        // with no Java frame to free local references leave none behind
        // (checked JNI warns when they pile up).
        for (int i = 0; i < 100; ++i) QOVAudioEngine::sharedEngine()->isQOVMusicPlaying("T1_Layer0.ogg");
        // Asked again on the same thread after the calls: the bridge must have left it attached
        // rather than detaching after each one.
        after = jt::vm()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
    });
    worker.join();
    EXPECT_EQ(before, JNI_EDETACHED);
    EXPECT_EQ(after, JNI_OK);
    const Calls calls = jt::takeHostCalls();
    // One playQOVSound and 100 isQOVMusicPlaying calls.
    ASSERT_EQ(calls.size(), 101u);
    EXPECT_EQ(calls.front(), "playQOVSound(T3_Tag.ogg)");
    // Only meaningful after the join, as the thread has to have ended before Java can see it as no
    // longer alive.
    EXPECT_FALSE(jt::hostLastCallerAlive()) << "the thread was not detached when it ended";
}

TEST_F(JniBridge, TheHostClassesAreNotOnTheSystemClassPath) {
    // What makes the tests below stand for an app: FindClass from a thread
    // without Java frames (this one, or one native code attached) searches
    // the system class loader, which does not have the host activity.
    jclass found = jt::env()->FindClass("com/hlk/qov/QOVActivity");
    EXPECT_EQ(found, nullptr);
    // A failed FindClass leaves an exception pending, which TearDown would report as a failure.
    if (jt::env()->ExceptionCheck()) jt::env()->ExceptionClear();
    if (found) jt::env()->DeleteLocalRef(found);
}

// The Java method name of a recorded call, "name(args)".
std::string methodOf(const std::string& call) { return call.substr(0, call.find('(')); }

// Separate from JniBridgeOperation so that the same rows run under a suite of their own.
class JniBridgeThrowing : public JniBridge, public ::testing::WithParamInterface<bt::Operation> {};

// Every operation, with each of its Java methods throwing in turn (the stop
// or the unload of a stop-and-unload), made on this thread and on a thread
// the bridge attaches: the failure result, one log line, the other call
// still made, nothing pending, and the next call on that thread fine.
TEST_P(JniBridgeThrowing, AThrowingHostMethodAnswersTheFailureResultAndLeavesNothingPending) {
    const bt::Operation& op = GetParam();
    // A row with one call gives four runs (two threads by two routes); stop-and-unload has two
    // calls and gives eight.
    for (const std::string& thrower : op.calls) {
        for (const bool attached : {false, true}) {
            for (const bool viaExport : {false, true}) {
                SCOPED_TRACE(thrower + (attached ? " on an attached thread" : " on the main thread") +
                             (viaExport ? " via the export" : " via the engine"));
                // The host is told the bare method name, so "stopQOVMusic(T1_Layer0.ogg)" is cut
                // to "stopQOVMusic".
                jt::setHostString("throwFrom", methodOf(thrower).c_str());
                qt::LogCapture log;
                std::string answer;
                // Starts as true so that the check passes only if the run really looked and found
                // nothing.
                bool pending = true;
                // A next call on the same thread, to a method that does not throw.
                const bool soundThrows = methodOf(thrower) == "getQOVSoundVolume";
                // Zero is neither of the host's volumes (0.25 and 0.5), so a follow-up call that
                // was not made cannot pass.
                float next = 0.0f;
                // Runs whole on the thread under test, because a pending exception belongs to one
                // thread and would be invisible from another. Results are stored and checked
                // afterwards on the main thread.
                auto run = [&] {
                    answer = viaExport ? op.viaExport() : op.viaEngine();
                    JNIEnv* env = nullptr;
                    jt::vm()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
                    // No environment counts as a failure too: the thread should still be attached
                    // after the call.
                    pending = !env || env->ExceptionCheck();
                    next = soundThrows ? QOVAudioEngine::sharedEngine()->getQOVMusicVolume()
                                       : QOVAudioEngine::sharedEngine()->getQOVSoundVolume();
                };
                if (attached) {
                    std::thread worker(run);
                    worker.join();
                } else {
                    run();
                }
                EXPECT_EQ(answer, op.failure);
                EXPECT_FALSE(pending);
                EXPECT_EQ(next, soundThrows ? bt::kHostMusicVolume : bt::kHostSoundVolume);
                // The throwing call is in the list as well, as the host records it before
                // throwing. For stop-and-unload with a throwing stop, the list is stop, unload,
                // then getQOVSoundVolume.
                Calls expected = op.calls;
                expected.push_back(soundThrows ? "getQOVMusicVolume()" : "getQOVSoundVolume()");
                EXPECT_EQ(jt::takeHostCalls(), expected);
                // One line even for a row with two calls, since only one of them throws. The
                // assertion is fatal because the lines below index the first entry.
                ASSERT_EQ(log.lines().size(), 1u);
                EXPECT_EQ(log.lines()[0].message, "Static method " + methodOf(thrower) + " threw a Java exception");
                EXPECT_EQ(log.lines()[0].tag, op.tag);
                EXPECT_EQ(log.lines()[0].priority, qe::LogPriority::Debug);
                // Switched off before the next round chooses its own thrower.
                jt::setHostString("throwFrom", nullptr);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryOperation, JniBridgeThrowing, ::testing::ValuesIn(bt::operations()),
                         [](const auto& row) { return std::string(row.param.label); });

// Also notes the thread of each callback, which is what proves delivery on the main thread. It has
// no lock, as it relies on being called from that thread alone.
struct Listener {
    std::vector<std::string> names;
    std::vector<std::thread::id> threads;
    static void callback(void* target, const char* name) {
        auto* self = static_cast<Listener*>(target);
        self->names.push_back(name);
        self->threads.push_back(std::this_thread::get_id());
    }
};

// Polls every millisecond until a task is queued and gives up after 20 seconds, so a report that
// never comes fails the test instead of hanging it. The task is left in the queue for the caller
// to run.
bool waitForMainThreadTask() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (qe::pendingMainThreadTasks() == 0) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The request goes to Java, a Java thread reports back, the report waits in the main thread's
// queue, and the listener is called only when the test runs that queue.
TEST_F(JniBridge, APreloadReportedOnAJavaThreadReachesTheRegisteredFunctionOnTheMainThread) {
    Listener listener;
    QOVAudioEngine::sharedEngine()->registerPreloadCompletionFunc(&listener, &Listener::callback);
    // Makes the host answer a preload request with a completion report.
    jt::setHostBool("reportPreloads", true);
    qt::LogCapture log;

    QOVAudioEngine::sharedEngine()->preloadQOVMusicAsync("T1_Layer0.ogg");
    ASSERT_TRUE(waitForMainThreadTask());
    EXPECT_TRUE(listener.names.empty()) << "the report must wait for the main thread";
    // The return value is the number of tasks run, so this also shows that one request queued one
    // report.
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
    // No waiting is needed before running the queue, because this returns only once the reporting
    // thread is done.
    jt::reportPreloadFromJavaThread("T2_Layer3.ogg");
    EXPECT_EQ(qe::runMainThreadTasks(), 1);
    EXPECT_TRUE(first.names.empty());
    EXPECT_EQ(second.names, std::vector<std::string>{"T2_Layer3.ogg"});
}

TEST_F(JniBridge, WithNothingRegisteredAReportDoesNothing) {
    jt::reportPreloadFromJavaThread("T1_Layer0.ogg");
    // The report is queued whether or not anyone is registered, hence the count of one.
    EXPECT_EQ(qe::runMainThreadTasks(), 1);  // runs, reaches no one, and does not crash
}

TEST_F(JniBridge, AReportWithoutANameIsIgnored) {
    Listener listener;
    QOVAudioEngine::sharedEngine()->registerPreloadCompletionFunc(&listener, &Listener::callback);
    qt::LogCapture log;
    jt::reportPreloadFromJavaThread(nullptr);
    // A null name is dropped before anything is queued, so unlike the case above there is no task
    // to run.
    EXPECT_EQ(qe::runMainThreadTasks(), 0);
    EXPECT_TRUE(listener.names.empty());
    EXPECT_TRUE(log.contains("nativePreloadComplete was given no file name"));
}

}  // namespace
