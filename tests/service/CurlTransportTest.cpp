// The client's HTTP over a real socket to a local process: the cases every
// desktop transport keeps (TransportCases.cpp, which the Windows one passes
// under Wine), and the quit that does not wait for a service that answers
// slowly.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

#include "LocalServer.h"
#include "TransportCases.h"
#include "host/CurlTransport.h"
#include "host/OnlineService.h"
#include "host/ServiceQueue.h"
#include "support/TestSupport.h"

namespace {

TEST(CurlTransport, KeepsTheRulesOfEveryDesktopTransport) {
    qt::LocalServer server({"python3", qt::recordedServiceScript(), "--seconds", "120"});
    ASSERT_GT(server.port(), 0);
    qt::LocalServer gone({"python3", qt::recordedServiceScript(), "--seconds", "60"});
    ASSERT_GT(gone.port(), 0);
    gone.stop();  // nothing listens on its port now
    // https with a certificate made here, which no system trusts.
    const std::string dir = qt::makeTempDirectory("curltls");
    const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -keyout " + dir + "/key.pem -out " + dir +
                             "/cert.pem -days 2 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 "
                             ">/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0) << "openssl made no certificate";
    qt::LocalServer tls(
        {"python3", qt::recordedServiceScript(), "--seconds", "120", "--tls", dir + "/cert.pem", dir + "/key.pem"});
    ASSERT_GT(tls.port(), 0);
    qhost::CurlTransport transport;
    std::vector<std::string> notes;
    const std::vector<std::string> failed = qt::checkTransport(
        transport, {server.url(), gone.url(), "https://127.0.0.1:" + std::to_string(tls.port())}, notes);
    std::string all;
    for (const std::string& what : failed) all += "\n  " + what;
    EXPECT_TRUE(failed.empty()) << failed.size() << " cases failed:" << all;
}

TEST(CurlTransport, QuittingDoesNotWaitForASlowServiceAndKeepsWhatIsUnsent) {
    // Every answer takes a minute: far longer than the quit may take.
    qt::LocalServer server({"python3", qt::recordedServiceScript(), "--delay", "60000", "--seconds", "90"});
    ASSERT_GT(server.port(), 0);
    qt::LogCapture log;
    const std::string dir = qt::makeTempDirectory("slowquit");
    {
        qhost::OnlineService service(server.url(), dir, std::make_unique<qhost::CurlTransport>());
        service.postScore(1234, "REPLAY 1234");  // returns at once: the worker sends it
        service.finish(300);
    }
    qhost::ServiceQueue queue(dir);
    ASSERT_EQ(queue.entries().size(), 1u);
    EXPECT_EQ(queue.entries()[0].state, qhost::QueueEntry::State::Queued) << "left for the next start";
    std::string bytes;
    EXPECT_TRUE(queue.readReplay(queue.entries()[0], bytes));
    EXPECT_EQ(bytes, "REPLAY 1234");
}

}  // namespace
