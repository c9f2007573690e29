// Which host the bridges reach: with no Java VM, the installed desktop host,
// else the JNI path, which fails and logs. (The JNI path with a real VM is
// tested in bridge_jni.)
#include <gtest/gtest.h>

#include "BridgeOperations.h"
#include "RecordingHost.h"
#include "bridge/HostBackend.h"
#include "bridge/JniSupport.h"
#include "bridge/QOVAudioEngine.h"
#include "support/TestSupport.h"

namespace {

const char* const kNoVm = "Failed to get the JNI environment: no Java VM is recorded";

class HostSelection : public ::testing::TestWithParam<bt::Operation> {
protected:
    void SetUp() override { ASSERT_EQ(qovJavaVM(), nullptr); }
    void TearDown() override { qov::installHost(nullptr); }
};

// Every bridge line is one failure per JNI call, at debug priority under the
// owning bridge's tag.
void expectNoVmLines(const qt::LogCapture& log, const bt::Operation& op) {
    ASSERT_EQ(log.lines().size(), op.calls.size());
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.message, kNoVm);
        EXPECT_EQ(line.tag, op.tag);
        EXPECT_EQ(line.priority, qe::LogPriority::Debug);
    }
}

TEST_P(HostSelection, WithNoHostEveryCallLogsAndAnswersItsFailureResult) {
    const bt::Operation& op = GetParam();
    qt::LogCapture log;
    EXPECT_EQ(op.viaEngine(), op.failure);
    expectNoVmLines(log, op);
}

TEST_P(HostSelection, ExportedFunctionsTakeTheJniPathEvenWithADesktopHost) {
    const bt::Operation& op = GetParam();
    bt::RecordingHost host;
    qov::installHost(&host);
    qt::LogCapture log;
    EXPECT_EQ(op.viaExport(), op.failure);
    expectNoVmLines(log, op);
    EXPECT_TRUE(host.calls.empty());
}

TEST_P(HostSelection, TheInstalledHostGetsTheCallWithItsArgumentsAndAnswers) {
    const bt::Operation& op = GetParam();
    bt::RecordingHost host;
    qov::installHost(&host);
    qt::LogCapture log;
    EXPECT_EQ(op.viaEngine(), op.success);
    EXPECT_EQ(host.calls, op.calls);
    EXPECT_TRUE(log.lines().empty());

    qov::installHost(nullptr);
    host.calls.clear();
    EXPECT_EQ(op.viaEngine(), op.failure);
    EXPECT_TRUE(host.calls.empty());
}

INSTANTIATE_TEST_SUITE_P(EveryOperation, HostSelection, ::testing::ValuesIn(bt::operations()),
                         [](const auto& row) { return std::string(row.param.label); });

TEST(HostSelectionNullText, ANullNameMakesNoCallAndAnswersTheFailureResult) {
    qt::LogCapture log;
    EXPECT_FALSE(QOVAudioEngine::sharedEngine()->isQOVMusicPlaying(nullptr));
    EXPECT_TRUE(log.contains("Not calling isQOVMusicPlaying: its text argument is null"));
}

}  // namespace
