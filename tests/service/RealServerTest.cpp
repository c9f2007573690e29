// The game against a real quovana-server process on 127.0.0.1: a bot game
// posts its replay and the dashboard's view sees it pending, then verified
// at its rank; with the service stopped the game plays and queues, and the
// queue goes once when it is back; two copies of the game on one data
// folder send each game once; a replay that does not play to its score is
// shown rejected with the reason.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "engine/DataFile.h"
#include "host/CurlTransport.h"
#include "host/OnlineService.h"
#include "host/ServiceQueue.h"
#include "replay/ReplayFile.h"
#include "support/TestSupport.h"

extern char** environ;

namespace {

using State = qhost::SubmissionLine::State;

pid_t spawn(const std::vector<std::string>& argv, const std::string& log) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int waitFor(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One quovana-server: SQLite in its folder, no rate limits, the game's own
// verifier; `workers` 0 verifies nothing (a worker process does).
class Server {
public:
    Server(const std::string& folder, int workers, int port = 0, const std::string& role = "all") {
        std::filesystem::create_directories(folder);
        const std::string portFile = folder + "/port-" + role;
        std::filesystem::remove(portFile);
        m_pid = spawn({QUOVANA_SERVER_PROGRAM, "--listen", "127.0.0.1:" + std::to_string(port), "--port-file", portFile,
                       "--role", role, "--db", folder + "/service.db", "--verifier", QUOVANA_GAME_PROGRAM, "--workers",
                       std::to_string(workers), "--rate-address", "0", "--rate-token", "0", "--board-cache", "0"},
                      folder + "/log");
        if (role == "worker") return;
        for (int i = 0; i < 1000 && m_iPort == 0; ++i) {
            std::ifstream in(portFile);
            in >> m_iPort;
            if (m_iPort == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ~Server() { stop(); }
    void stop() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGTERM);
        waitFor(m_pid);
        m_pid = -1;
    }
    int port() const { return m_iPort; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_iPort); }

private:
    pid_t m_pid = -1;
    int m_iPort = 0;
};

// The game itself: the bot plays `games` short games with this service.
pid_t startGame(const std::string& url, const std::string& dataDir, int seed, int games = 1) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    return spawn({QUOVANA_GAME_PROGRAM, "--headless", "--autoplay", "--give-up", "--seed", std::to_string(seed),
                  "--games", std::to_string(games), "--quit-to-menu", "--data-dir", dataDir, "--service", url},
                 dataDir + ".log");
}

class RealServerTest : public ::testing::Test {
protected:
    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
        // The service runs its verifier under an address-space limit that
        // a sanitizer build of the game cannot start in.
        GTEST_SKIP() << "the service cannot verify with a sanitizer build of the game";
#endif
    }
    // A client of this data folder, worked by the test's thread.
    std::unique_ptr<qhost::OnlineService> client(const std::string& url, const std::string& dataDir) {
        return std::make_unique<qhost::OnlineService>(url, dataDir, std::make_unique<qhost::CurlTransport>(), false);
    }
    // Polls until the view shows what `done` looks for (at most ~60 s).
    template <typename Done>
    bool until(qhost::OnlineService& service, Done done) {
        service.setDashboardOpen(true);
        for (int i = 0; i < 300; ++i) {
            service.runPending();
            if (done(service.view())) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return false;
    }
    std::vector<qhost::QueueEntry> queueOf(const std::string& dataDir) {
        return qhost::ServiceQueue(dataDir).entries();
    }

    qt::LogCapture m_log;
    std::string m_strWork = qt::makeTempDirectory("realserver");
};

TEST_F(RealServerTest, ABotGameIsPendingThenVerifiedAtItsRank) {
    Server server(m_strWork + "/service", 0);
    ASSERT_GT(server.port(), 0);
    const std::string data = m_strWork + "/game";
    ASSERT_EQ(waitFor(startGame(server.url(), data, 11)), 0);
    const std::vector<qhost::QueueEntry> queue = queueOf(data);
    ASSERT_FALSE(queue.empty());
    const qhost::QueueEntry& game = queue.front();
    EXPECT_EQ(game.state, qhost::QueueEntry::State::Sent) << "sent before the game quit";
    auto watcher = client(server.url(), data);
    EXPECT_TRUE(until(*watcher, [](const qhost::DashboardView& v) {
        return !v.submissions.empty() && v.submissions.front().state == State::Verifying;
    }));
    // Now a worker verifies it.
    Server worker(m_strWork + "/service", 1, 0, "worker");
    EXPECT_TRUE(until(*watcher, [](const qhost::DashboardView& v) {
        return !v.submissions.empty() && v.submissions.front().state == State::OnBoard &&
               v.boards[qhost::DashboardView::kAll].rank > 0;
    }));
    const qhost::DashboardView view = watcher->view();
    EXPECT_EQ(view.submissions.front().score, game.score);
    EXPECT_EQ(view.submissions.front().rank, 1);
    EXPECT_EQ(view.boards[qhost::DashboardView::kAll].rank, 1);
    ASSERT_FALSE(view.boards[qhost::DashboardView::kAll].top.empty());
    EXPECT_EQ(view.boards[qhost::DashboardView::kAll].top[0].score, game.score);
    bool pending = true;
    EXPECT_EQ(watcher->shareLink(pending), server.url() + "/players/" + view.playerId) << "not this copy's last post";
}

TEST_F(RealServerTest, WithTheServiceStoppedTheGamePlaysAndQueuesThenSendsOnceWhenItIsBack) {
    int port = 0;
    {
        Server first(m_strWork + "/service", 1);
        port = first.port();
    }  // stopped: nothing listens on its port
    ASSERT_GT(port, 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(port);
    const std::string data = m_strWork + "/game";
    ASSERT_EQ(waitFor(startGame(url, data, 12)), 0) << "the game plays without its service";
    std::vector<qhost::QueueEntry> queue = queueOf(data);
    ASSERT_EQ(queue.size(), 2u) << "the score and the achievement report";
    for (const qhost::QueueEntry& e : queue) EXPECT_EQ(e.state, qhost::QueueEntry::State::Queued);

    Server back(m_strWork + "/service", 1, port);
    ASSERT_EQ(back.port(), port);
    auto game = client(url, data);
    // The backoff of a fresh start begins at nothing: it sends at once.
    EXPECT_TRUE(until(*game, [](const qhost::DashboardView& v) {
        return v.queued == 0 && !v.submissions.empty() && v.submissions.front().state == State::OnBoard;
    }));
    game->runPending();
    EXPECT_EQ(game->view().submissions.size(), 1u) << "one submission on the service, not two";
}

TEST_F(RealServerTest, TwoCopiesOnOneDataFolderSendEachGameOnce) {
    Server server(m_strWork + "/service", 1);
    ASSERT_GT(server.port(), 0);
    const std::string data = m_strWork + "/game";
    const pid_t first = startGame(server.url(), data, 21, 2);
    const pid_t second = startGame(server.url(), data, 22, 2);
    ASSERT_EQ(waitFor(first), 0);
    ASSERT_EQ(waitFor(second), 0);
    auto flush = client(server.url(), data);
    EXPECT_TRUE(until(*flush, [](const qhost::DashboardView& v) { return v.queued == 0; }));
    std::set<std::string> submissions;
    int scores = 0;
    for (const qhost::QueueEntry& e : queueOf(data)) {
        if (e.kind != qhost::QueueEntry::Kind::Score) continue;
        ++scores;
        EXPECT_EQ(e.state, qhost::QueueEntry::State::Sent);
        submissions.insert(e.submission);
    }
    EXPECT_EQ(scores, 4);
    EXPECT_EQ(submissions.size(), 4u) << "four games, four submissions";
    EXPECT_EQ(flush->view().submissions.size(), 4u) << "and the service lists four";
}

TEST_F(RealServerTest, AReplayThatDoesNotPlayToItsScoreShowsTheReason) {
    Server server(m_strWork + "/service", 1);
    ASSERT_GT(server.port(), 0);
    // An honest game, kept.
    const std::string honest = m_strWork + "/honest";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(waitFor(spawn({QUOVANA_GAME_PROGRAM, "--headless", "--autoplay", "--give-up", "--seed", "31", "--games",
                             "1", "--data-dir", honest},
                            honest + ".log")),
              0);
    std::string bytes, why;
    for (const auto& file : std::filesystem::directory_iterator(honest + "/replays"))
        ASSERT_EQ(qe::readDataFile(file.path().string(), bytes, why), qe::DataFileStatus::Read);
    // Written again claiming more than it scored.
    qov::replay::Replay replay;
    ASSERT_TRUE(qov::replay::readReplay(bytes, replay, why)) << why;
    replay.trailer.score += 1000;
    const std::string forged = qov::replay::writeReplay(replay);
    const std::string data = m_strWork + "/game";
    auto game = client(server.url(), data);
    game->postScore(replay.trailer.score, forged);
    EXPECT_TRUE(until(*game, [](const qhost::DashboardView& v) {
        return !v.submissions.empty() && v.submissions.front().state == State::Rejected;
    }));
    const std::string reason = game->view().submissions.front().reason;
    EXPECT_FALSE(reason.empty());
    EXPECT_NE(reason.find("score"), std::string::npos) << reason;
}

}  // namespace
