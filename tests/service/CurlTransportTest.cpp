// The client's HTTP over a real socket to a local process: an exchange,
// no answer where nothing listens, and the quit that does not wait for a
// service that answers slowly.
#include <gtest/gtest.h>

#include <atomic>

#include "LocalServer.h"
#include "host/CurlTransport.h"
#include "host/OnlineService.h"
#include "host/ServiceQueue.h"
#include "support/TestSupport.h"

namespace {

TEST(CurlTransport, ExchangesWithALocalServiceAndSaysWhenNothingAnswers) {
    qt::LocalServer server({"python3", qt::recordedServiceScript(), "--seconds", "60"});
    ASSERT_GT(server.port(), 0);
    qhost::CurlTransport transport;
    std::atomic<bool> abort{false};
    qhost::HttpRequest request;
    request.method = "POST";
    request.url = server.url() + "/v1/players";
    const qhost::HttpResponse made = transport.exchange(request, abort);
    EXPECT_EQ(made.status, 201);
    EXPECT_NE(made.body.find("\"token\""), std::string::npos);
    request.url = server.url() + "/nothing";
    EXPECT_EQ(transport.exchange(request, abort).status, 404);
    server.stop();
    const qhost::HttpResponse none = transport.exchange(request, abort);
    EXPECT_FALSE(none.answered());
    EXPECT_FALSE(none.error.empty());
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
