// The bridges against a real Java VM whose host activity lacks the methods,
// or has them with the wrong signatures (QUOVANA_HOST_HAS_CLASS 1), or is
// missing altogether (0).
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "BridgeOperations.h"
#include "JavaVm.h"
#include "bridge/QOVOpenFeint.h"
#include "support/TestSupport.h"

namespace {

// With the class present, only the method lookup can fail, so the text names the method without
// its parameter list: "submitData()" is cut at the parenthesis to "submitData". Without the class,
// the lookup ends one step earlier and the text is the same for every call.
std::string expectedFailure(const std::string& call) {
#if QUOVANA_HOST_HAS_CLASS
    return "Failed to find static method id of " + call.substr(0, call.find('('));
#else
    (void)call;
    return "Failed to find class of com/hlk/qov/QOVActivity";
#endif
}

// Expects one debug line per entry of op.calls, in call order. The size check comes first because
// the loop indexes both lists together.
void expectLookupFailures(const qt::LogCapture& log, const bt::Operation& op) {
    ASSERT_EQ(log.lines().size(), op.calls.size());
    for (size_t i = 0; i < op.calls.size(); ++i) {
        EXPECT_EQ(log.lines()[i].message, expectedFailure(op.calls[i]));
        EXPECT_EQ(log.lines()[i].tag, op.tag);
        EXPECT_EQ(log.lines()[i].priority, qe::LogPriority::Debug);
    }
}

class MissingHost : public ::testing::TestWithParam<bt::Operation> {
protected:
    // Runs after each operation and fails its test if the JVM printed a warning, even when the
    // answers and the log were right.
    void TearDown() override {
        const std::string output = jt::takeJvmOutput();
        EXPECT_EQ(output.find("WARNING"), std::string::npos) << output;
    }
};

TEST_P(MissingHost, EveryOperationLogsTheLookupFailureAndAnswersItsFailureResult) {
    const bt::Operation& op = GetParam();
    {
        qt::LogCapture log;
        EXPECT_EQ(op.viaEngine(), op.failure);
        EXPECT_FALSE(jt::env()->ExceptionCheck()) << "the lookup left a Java exception pending";
        expectLookupFailures(log, op);
    }
    {
        qt::LogCapture log;
        EXPECT_EQ(op.viaExport(), op.failure);
        EXPECT_FALSE(jt::env()->ExceptionCheck());
        expectLookupFailures(log, op);
    }
    {
        // From a thread the bridge attaches, where nothing would clear what
        // a failed lookup left pending.
        qt::LogCapture log;
        std::string answer;
        bool pending = true;
        std::thread worker([&] {
            answer = op.viaEngine();
            JNIEnv* env = nullptr;
            // A pending exception belongs to one thread, so the worker has to ask for itself.
            // GetEnv only finds an existing attachment and makes none, hence its place after the
            // engine call.
            jt::vm()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
            pending = env && env->ExceptionCheck();
        });
        // The worker writes answer and pending by reference; they may be read only after the join.
        worker.join();
        EXPECT_EQ(answer, op.failure);
        EXPECT_FALSE(pending);
        expectLookupFailures(log, op);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryOperation, MissingHost, ::testing::ValuesIn(bt::operations()),
                         [](const auto& row) { return std::string(row.param.label); });

TEST(MissingHostService, TheLoggedInCheckAnswersTrueAndTheSubmissionLogsItsOwnFailure) {
    qt::LogCapture log;
    QOVOpenFeint* service = QOVOpenFeint::sharedEngine();
    // The submission is reached only if the failed check answers true. A false answer would leave
    // one log line and stop at the size check below.
    if (service->isUserLoggedIn()) service->submitData();
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].message, expectedFailure("isUserLoggedIn()"));
    EXPECT_EQ(log.lines()[1].message, expectedFailure("submitData()"));
}

}  // namespace
