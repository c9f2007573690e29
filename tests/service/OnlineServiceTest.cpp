// The online service's client against a service kept in memory: the queue
// in the data folder, backoff, nothing sent twice, two copies on one
// folder, the account, and what the dashboard is given to show.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <memory>

#include "FakeService.h"
#include "host/OnlineService.h"
#include "host/ServiceQueue.h"
#include "support/TestSupport.h"

namespace {

using qhost::OnlineService;
using qhost::QueueEntry;
using State = qhost::SubmissionLine::State;

// The form the fake reads its claimed score from. Different scores also give different bytes,
// which matters because the fake treats equal bytes from one player as the same submission.
std::string replayOf(std::uint64_t score) { return "REPLAY " + std::to_string(score); }

// Tests play the game's side through clients from copy(), the service's side through m_fake, and
// time through m_llNow. Nothing here sleeps: a wait is passed by adding to the clock and calling
// runPending again.
class OnlineServiceTest : public ::testing::Test {
protected:
    // Each call makes another client on the same folder and the same fake, so calling it twice
    // stands for a restart or a second running copy. The clock reads m_llNow through this, so one
    // change moves time for all of them.
    std::unique_ptr<OnlineService> copy() {
        auto service = std::make_unique<OnlineService>("http://service.test", m_strDir,
                                                       std::make_unique<qt::FakeTransport>(m_fake), false);
        service->setClock([this] { return m_llNow; });
        return service;
    }
    // Reads through a new ServiceQueue, so it shows what is kept in the folder rather than what a
    // client holds in memory.
    std::vector<QueueEntry> onDisk() {
        qhost::ServiceQueue queue(m_strDir);
        return queue.entries();
    }

    qt::LogCapture m_log;
    std::string m_strDir = qt::makeTempDirectory("online");
    qt::FakeService m_fake;
    std::int64_t m_llNow = 1'000'000;
};

// Follows one score from queued to sent to verified, checking the fake, the folder and the view at
// each stage.
TEST_F(OnlineServiceTest, ScoreGoesAsItsReplayOnceAndItsVerdictReachesTheView) {
    auto game = copy();
    game->postScore(1200, replayOf(1200));
    game->runPending();
    ASSERT_EQ(m_fake.scores.size(), 1u);
    EXPECT_EQ(m_fake.scores[0].bytes, replayOf(1200));
    // The entry's id went as the Idempotency-Key.
    ASSERT_EQ(onDisk().size(), 1u);
    EXPECT_EQ(m_fake.scores[0].key, onDisk()[0].id);
    EXPECT_EQ(onDisk()[0].state, QueueEntry::State::Sent);
    // The replay's file goes once the service has it; the entry stays to follow the verdict.
    EXPECT_FALSE(std::filesystem::exists(m_strDir + "/service-outbox/" + onDisk()[0].id + ".replay"));
    ASSERT_EQ(game->view().submissions.size(), 1u);
    EXPECT_EQ(game->view().submissions[0].state, State::Verifying);
    bool pending = false;
    // Until there is a verdict the link leads to the player's page, with pending set; afterwards
    // it leads to the score's own page.
    EXPECT_EQ(game->shareLink(pending), "http://service.test/players/p1");
    EXPECT_TRUE(pending);

    m_fake.verifyAll();
    // The verdict is only asked for again after this interval, so without the step the view would
    // still say Verifying.
    m_llNow += OnlineService::kVerdictPollMilliseconds;
    game->runPending();
    const qhost::SubmissionLine line = game->view().submissions.at(0);
    EXPECT_EQ(line.state, State::OnBoard);
    EXPECT_EQ(line.rank, 1);
    EXPECT_EQ(game->shareLink(pending), "http://service.test/scores/" + m_fake.scores[0].id);
    EXPECT_FALSE(pending);
    EXPECT_EQ(m_fake.scores.size(), 1u);
}

// The first client goes out of scope with the service still down, so what the second one sends can
// only have come from the folder.
TEST_F(OnlineServiceTest, ServiceDownQueuesAcrossARestartAndSendsOnceWhenBack) {
    m_fake.down = true;
    {
        auto game = copy();
        game->postScore(500, replayOf(500));
        game->unlockAchievement("797632");
        game->submitData();
        game->runPending();
        EXPECT_TRUE(game->view().offline);
        EXPECT_EQ(game->view().submissions.at(0).state, State::Sending);
    }  // quits: the bounded moment finds the service still down
    // One entry for the score and one for the achievement report.
    ASSERT_EQ(onDisk().size(), 2u);
    EXPECT_EQ(onDisk()[0].state, QueueEntry::State::Queued);
    EXPECT_TRUE(std::filesystem::exists(m_strDir + "/service-outbox/" + onDisk()[0].id + ".replay"));

    m_fake.down = false;
    auto game = copy();
    // The clock has not moved since the failures, so this also shows that a new client does not
    // inherit the old one's backoff.
    game->runPending();
    ASSERT_EQ(m_fake.scores.size(), 1u);
    // The fake appends each report it gets, so equality with a single id also proves it was sent
    // once.
    EXPECT_EQ(m_fake.unlocks["p1"], std::vector<std::string>{"797632"});
    game->runPending();
    EXPECT_EQ(m_fake.count("POST /v1/scores"), 1);
    EXPECT_EQ(game->view().queued, 0);
}

// The hard case for sending once: the service has stored the score but the client saw only a
// failure, so it must ask again without making a second submission.
TEST_F(OnlineServiceTest, LostAnswerIsRetriedAfterBackoffUnderTheSameKey) {
    auto game = copy();
    game->runPending();  // nothing to send: no account is made for nothing
    EXPECT_TRUE(m_fake.requests.empty());
    game->postScore(800, replayOf(800));
    game->runPending();
    // Set only after a first score went through, so that the account exists and the dropped answer
    // is the one to the score of 900.
    m_fake.loseAnswers = 1;  // the service takes the next score, its answer is lost
    game->postScore(900, replayOf(900));
    game->runPending();
    const size_t asked = m_fake.requests.size();
    game->runPending();  // backing off: nothing goes
    EXPECT_EQ(m_fake.requests.size(), asked);
    // Twice the first wait leaves room for the jitter.
    m_llNow += 2 * OnlineService::kFirstBackoffMilliseconds;
    game->runPending();
    // One for 800 and two for 900, the second of which the fake answers with the submission it
    // already has.
    EXPECT_EQ(m_fake.count("POST /v1/scores"), 3);
    ASSERT_EQ(m_fake.scores.size(), 2u) << "the same key again is the same submission";
    EXPECT_EQ(onDisk().at(1).state, QueueEntry::State::Sent);
    EXPECT_EQ(onDisk().at(1).submission, m_fake.scores[1].id);
}

// Measures each wait by moving the clock in steps of 100 ms until the fake records another
// request, which it does even while down.
TEST_F(OnlineServiceTest, EachFailureWaitsLongerUpToTheLongestWait) {
    auto game = copy();
    game->postScore(800, replayOf(800));
    m_fake.down = true;
    std::vector<std::int64_t> waits;
    for (int i = 0; i < 10; ++i) {
        const size_t asked = m_fake.requests.size();
        std::int64_t waited = 0;
        while (m_fake.requests.size() == asked) {
            m_llNow += 100;
            waited += 100;
            game->runPending();
        }
        // waits[0] is only the first attempt, which no failure came before; waits[1] is the first
        // real backoff, so growth is compared from index 2 on.
        waits.push_back(waited);
    }
    // About twice the wait before (within the jitter), never past the longest.
    EXPECT_LE(waits[1], 3 * OnlineService::kFirstBackoffMilliseconds);
    // Each wait must be at least one and a half times the one before, until that exceeds three
    // quarters of the longest wait, which then becomes the floor. The ceiling allows an eighth for
    // jitter and 100 ms for the step.
    for (size_t i = 2; i < waits.size(); ++i) {
        EXPECT_GE(waits[i],
                  std::min<std::int64_t>(waits[i - 1] * 3 / 2, OnlineService::kLongestBackoffMilliseconds * 3 / 4));
        EXPECT_LE(waits[i], OnlineService::kLongestBackoffMilliseconds * 9 / 8 + 100);
    }
}

TEST_F(OnlineServiceTest, RetryAfterIsHonoured) {
    auto game = copy();
    game->postScore(900, replayOf(900));
    m_fake.unavailable = 1;
    m_fake.retryAfterSeconds = 30;
    game->runPending();
    // 20 s is short of the 30 s asked for, so the count stays at one request; 11 s more makes 31 s
    // and the score goes.
    m_llNow += 20'000;
    game->runPending();
    EXPECT_EQ(m_fake.requests.size(), 1u);
    m_llNow += 11'000;
    game->runPending();
    EXPECT_EQ(m_fake.scores.size(), 1u);
}

// The copies share the queue and the account through the folder, so whichever runs may send the
// other's entries. Three scores must still give three posts.
TEST_F(OnlineServiceTest, TwoCopiesOnOneFolderSendEachSubmissionOnce) {
    auto first = copy();
    auto second = copy();
    first->postScore(100, replayOf(100));
    second->postScore(200, replayOf(200));
    first->postScore(300, replayOf(300));
    // Each takes in its own, then both send, in turns.
    first->runPending();
    second->runPending();
    first->runPending();
    second->runPending();
    EXPECT_EQ(m_fake.players.size(), 1u) << "the second copy uses the account the first made";
    EXPECT_EQ(m_fake.count("POST /v1/scores"), 3);
    EXPECT_EQ(m_fake.scores.size(), 3u);
    EXPECT_EQ(onDisk().size(), 3u);
}

TEST_F(OnlineServiceTest, AnEntryLeasedByACopyThatDiedGoesWhenTheLeaseEnds) {
    auto game = copy();
    game->postScore(100, replayOf(100));
    m_fake.down = true;
    // This pass only brings the entry into the folder, so that the update below has an entries[0]
    // to change.
    game->runPending();
    // Another copy claimed it and was killed before it was answered.
    qhost::ServiceQueue queue(m_strDir);
    queue.update([this](std::vector<QueueEntry>& entries) {
        entries[0].leaseOwner = "999-dead";
        entries[0].leaseUntilMs = m_llNow + OnlineService::kLeaseMilliseconds;
        // Cleared so that the entry's own retry time cannot be what holds it back; only the lease
        // is left to do so.
        entries[0].nextAttemptMs = 0;
        return true;
    });
    m_fake.down = false;
    m_llNow += 5000;
    game->runPending();
    // Also covers the pass made while down: that one was recorded too, but had no account yet and
    // so did not reach the scores.
    EXPECT_EQ(m_fake.count("POST /v1/scores"), 0);
    m_llNow += OnlineService::kLeaseMilliseconds;
    game->runPending();
    EXPECT_EQ(m_fake.scores.size(), 1u);
}

// Two ways to fail: the first score is refused when posted, as it lacks the replay's opening word,
// and the second is taken but then rejected by the verifier. The view shows both as Rejected with
// their reasons.
TEST_F(OnlineServiceTest, RefusedAndRejectedScoresSayWhy) {
    auto game = copy();
    game->postScore(50, "not a replay at all");
    game->postScore(70, replayOf(70));
    game->runPending();
    EXPECT_EQ(onDisk().at(0).state, QueueEntry::State::Failed);
    EXPECT_EQ(onDisk().at(0).reason, "not a replay file");
    // Judges only the score of 70, since the refused one was never stored by the fake.
    m_fake.verifyAll([](const qt::FakeService::Score&, std::string& reason) {
        reason = "score 70 claimed, 12 re-simulated";
        return "rejected";
    });
    m_llNow += OnlineService::kVerdictPollMilliseconds;
    game->runPending();
    const auto lines = game->view().submissions;
    // The view has the newest first, the queue on disk the oldest first, so the refused score is
    // lines[1] here but entry 0 above.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].state, State::Rejected);
    EXPECT_EQ(lines[0].reason, "score 70 claimed, 12 re-simulated");
    EXPECT_EQ(lines[1].state, State::Rejected);
    EXPECT_EQ(lines[1].reason, "not a replay file");
    // One post each: neither a refusal nor a rejection is tried again.
    EXPECT_EQ(m_fake.count("POST /v1/scores"), 2);
}

// With its players gone the fake answers 401 to the old token. The client must take that as a lost
// account, make another and resend the entry, not mark it as failed.
TEST_F(OnlineServiceTest, AnAccountTheServiceForgotIsMadeAgainAndTheEntryResent) {
    auto game = copy();
    game->postScore(10, replayOf(10));
    game->runPending();
    m_fake.players.clear();  // the service lost its accounts
    game->postScore(20, replayOf(20));
    game->runPending();
    game->runPending();  // a moment first: a service refusing every account is not asked on every pass
    EXPECT_EQ(m_fake.count("POST /v1/players"), 1);
    m_llNow += 2 * OnlineService::kFirstBackoffMilliseconds;
    game->runPending();
    EXPECT_EQ(m_fake.count("POST /v1/players"), 2);
    // Clearing the players left the first score in place, so the resent one is the second.
    EXPECT_EQ(m_fake.scores.size(), 2u);
    EXPECT_EQ(onDisk().at(1).state, QueueEntry::State::Sent);
    EXPECT_FALSE(game->view().offline);
}

// The fake does not look at the host and would take either entry, so only the client's own check
// keeps the first one back.
TEST_F(OnlineServiceTest, EntriesForAnotherServiceWaitForIt) {
    {
        OnlineService elsewhere("http://other.test", m_strDir, std::make_unique<qt::FakeTransport>(m_fake), false);
        // Down while this client runs, so its entry stays in the queue for the next client to
        // find.
        m_fake.down = true;
        elsewhere.postScore(10, replayOf(10));
        elsewhere.runPending();
    }
    m_fake.down = false;
    auto game = copy();
    game->postScore(20, replayOf(20));
    game->runPending();
    ASSERT_EQ(m_fake.scores.size(), 1u);
    EXPECT_EQ(m_fake.scores[0].bytes, replayOf(20));
    EXPECT_EQ(game->view().submissions.size(), 1u);
    EXPECT_EQ(onDisk().at(0).state, QueueEntry::State::Queued) << "still there for the other service";
}

TEST_F(OnlineServiceTest, AccountFileIsThePlayersOnly) {
    auto game = copy();
    game->postScore(10, replayOf(10));
    game->runPending();
    // Only the owner may read or write the file, because it holds the token that stands for the
    // account.
    struct stat info {};
    ASSERT_EQ(::stat((m_strDir + "/service-account.json").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_TRUE(m_log.containsSubstring("Account p1 made"));
    // Goes through all lines captured since the fixture was built, the making of the account
    // included.
    for (const auto& line : m_log.lines())
        EXPECT_EQ(line.message.find(m_fake.players[0].token), std::string::npos) << "the token is never logged";
}

// The score is verified before the dashboard opens, so a single pass must fetch the board, the
// player's own rank and the achievement rates.
TEST_F(OnlineServiceTest, DashboardShowsBoardsRankNeighboursAndRates) {
    auto game = copy();
    game->postScore(400, replayOf(400));
    game->runPending();
    m_fake.verifyAll();
    game->setDashboardOpen(true);
    game->runPending();
    const qhost::DashboardView view = game->view();
    const qhost::Board& all = view.boards[qhost::DashboardView::kAll];
    ASSERT_EQ(all.top.size(), 1u);
    EXPECT_EQ(all.top[0].score, 400u);
    EXPECT_EQ(all.rank, 1);
    // The player's own row counts among its neighbours, so one player alone still gives one row.
    EXPECT_EQ(all.around.size(), 1u);
    ASSERT_EQ(view.rates.size(), 1u);
    // The fake gives this rate whatever was unlocked.
    EXPECT_DOUBLE_EQ(view.rates[0].rate, 0.5);
    EXPECT_EQ(view.players, 1);
}

TEST_F(OnlineServiceTest, RenameAndItsRefusal) {
    auto game = copy();
    game->setDashboardOpen(true);
    // Ten characters, well within the limit: it is the double space the fake refuses, and its
    // message reaches the view unchanged.
    game->rename("ACE  PILOT");
    game->runPending();
    EXPECT_EQ(game->view().nameError, "names are 1 to 16 characters");
    game->rename("ACE PILOT");
    game->runPending();
    EXPECT_EQ(game->view().name, "ACE PILOT");
    EXPECT_TRUE(game->view().nameError.empty());
    // No pass is run on this copy, so the name can only have come from the folder.
    auto again = copy();
    EXPECT_EQ(again->view().name, "ACE PILOT") << "kept with the account";
}

// Starts with one score sent and one still waiting, so that deletion has both kinds of entry to
// clear.
TEST_F(OnlineServiceTest, DeletingTheAccountTakesWhatWaitsWithIt) {
    auto game = copy();
    game->postScore(10, replayOf(10));
    game->runPending();
    m_fake.down = true;
    game->postScore(20, replayOf(20));
    game->runPending();
    m_fake.down = false;
    m_llNow += OnlineService::kLongestBackoffMilliseconds;
    // Offline, the request says so and nothing is lost.
    m_fake.down = true;
    game->deleteAccount();
    game->runPending();
    EXPECT_EQ(game->view().deleteError, "offline");
    m_fake.down = false;
    // Moves past any backoff the offline attempts left behind, so the second request goes out on
    // the next pass.
    m_llNow += OnlineService::kLongestBackoffMilliseconds * 2;
    game->deleteAccount();
    game->runPending();
    EXPECT_TRUE(game->view().deleted);
    EXPECT_TRUE(m_fake.players.empty());
    EXPECT_TRUE(m_fake.scores.empty());
    EXPECT_TRUE(onDisk().empty());
    // The folder itself must remain; only the waiting replay files are gone.
    EXPECT_TRUE(std::filesystem::is_empty(m_strDir + "/service-outbox"));
}

// As the browser's transport does: a request is only started ("later"); the
// same request on a later pass gets its answer (a GET's answer serves its
// repeats for a moment).
class LaterTransport final : public qhost::HttpTransport {
public:
    // Both are kept as references: the clock must be the test's own variable, so that stored
    // answers age as the test moves time, and both must outlive this transport.
    LaterTransport(qt::FakeService& service, const std::int64_t& clock) : m_service(service), m_clock(clock) {}
    qhost::HttpResponse exchange(const qhost::HttpRequest& request, const std::atomic<bool>&) override {
        const std::string key = request.method + " " + request.url + " " + request.body;
        auto done = m_answers.find(key);
        // An answer serves for 2000 ms after its request. Past that the same request goes to the
        // service again and its new answer replaces the old.
        if (done != m_answers.end() && m_clock - done->second.first <= 2000) {
            qhost::HttpResponse answer = done->second.second;
            // Used up once, so that the same POST made again later reaches the service. The answer
            // was copied out first because erasing ends the entry that done points to.
            if (request.method != "GET") m_answers.erase(done);
            return answer;
        }
        // The service does its work now and only the answer is held back, so a client that gave up
        // here would leave the work done without knowing it.
        m_answers[key] = {m_clock, m_service.handle(request)};
        qhost::HttpResponse later;
        later.later = true;
        return later;
    }

private:
    qt::FakeService& m_service;
    const std::int64_t& m_clock;
    std::map<std::string, std::pair<std::int64_t, qhost::HttpResponse>> m_answers;
};

// Each request takes at least two passes, one to start it and one to collect the answer, so the
// client must repeat it unchanged to find it. The counts of one show that repeating does not make
// a second account or score.
TEST_F(OnlineServiceTest, ATransportThatNeverBlocksGetsThereOverPasses) {
    OnlineService game("http://service.test", m_strDir, std::make_unique<LaterTransport>(m_fake, m_llNow), false);
    game.setClock([this] { return m_llNow; });
    game.postScore(300, replayOf(300));
    game.setDashboardOpen(true);
    game.rename("NOVA");
    for (int pass = 0; pass < 40; ++pass) {
        m_llNow += OnlineService::kPumpMilliseconds;
        game.pump();
    }
    EXPECT_EQ(m_fake.count("POST /v1/players"), 1);
    EXPECT_EQ(m_fake.count("POST /v1/scores"), 1);
    ASSERT_EQ(m_fake.scores.size(), 1u);
    EXPECT_FALSE(game.view().offline) << "an answer on its way is not a failure";
    EXPECT_EQ(game.view().name, "NOVA");
    EXPECT_EQ(game.view().queued, 0);
    m_fake.verifyAll();
    // More passes than before, to give the verdict and the board time to be fetched again.
    for (int pass = 0; pass < 80; ++pass) {
        m_llNow += OnlineService::kPumpMilliseconds;
        game.pump();
    }
    EXPECT_EQ(game.view().boards[qhost::DashboardView::kAll].rank, 1);
    EXPECT_EQ(game.view().submissions.at(0).state, State::OnBoard);
}

// Calls parse directly on text, so no file is involved. Text that is empty, cut short, or of the
// wrong shape must be refused as a whole, whereas one bad entry only loses itself.
TEST_F(OnlineServiceTest, DamagedQueueFileIsLoggedAndStartsAfresh) {
    qhost::ServiceQueue queue(m_strDir);
    std::vector<QueueEntry> entries;
    std::string why;
    for (const char* text : {"", "{", "[1,2]", "{\"entries\": 3}"})
        EXPECT_FALSE(queue.parse(text, entries, why)) << text;
    // Ids name files: one that could leave the folder is dropped.
    ASSERT_TRUE(
        queue.parse(R"({"entries":[{"id":"../../x","kind":"score"},{"id":"ok","replay":"../y"}]})", entries, why));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].id, "ok");
    // A bad replay path does not cost the entry: it is kept with the file name blanked.
    EXPECT_TRUE(entries[0].replayFile.empty());
}

}  // namespace
