#pragma once
// The leaderboard and achievement service on the network: scores go as
// their games' replays (the service re-plays them and only then puts them
// on its boards), unlocks and progress as reports. Everything the game asks
// for is queued in the data folder (ServiceQueue) and sent by a worker
// thread with timeouts and backoff, so no frame ever waits on the network
// and a service that is down loses nothing. The dashboard's data (boards,
// the player's submissions, unlock rates) is fetched by the same worker and
// read by the UI as a copy (view()).
//
// The public calls are made on the main thread; the worker is internal.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/HttpTransport.h"
#include "host/RemoteService.h"
#include "host/ServiceAccount.h"
#include "host/ServiceClient.h"
#include "host/ServiceQueue.h"

namespace qhost {

class OnlineService final : public RemoteService {
public:
    // At quit the queue gets this long to send what it can.
    static constexpr int kQuitMilliseconds = 1500;
    static constexpr int kRequestMilliseconds = 8000;
    static constexpr int kFirstBackoffMilliseconds = 1000;
    static constexpr int kLongestBackoffMilliseconds = 120000;
    static constexpr int kLeaseMilliseconds = 30000;
    static constexpr int kDashboardRefreshMilliseconds = 5000;
    static constexpr int kVerdictPollMilliseconds = 2000;

    // `directory` is the data folder. Without a thread (tests), work is done
    // by runPending() on the caller's thread.
    OnlineService(std::string baseUrl, std::string directory, std::unique_ptr<HttpTransport> transport,
                  bool thread = true);
    // finish(kQuitMilliseconds).
    ~OnlineService() override;
    OnlineService(const OnlineService&) = delete;
    OnlineService& operator=(const OnlineService&) = delete;

    // The game's calls.
    void postScore(std::uint64_t score, const std::string& replay) override;
    void unlockAchievement(const std::string& id) override;
    void updateAchievementPercentage(const std::string& id, float percent) override;
    // Queues the unlocks and progress gathered since the last call, and
    // wakes the worker.
    void submitData() override;
    // This copy has an account on the service, or is making one (it is made
    // when the first thing is sent): reports made meanwhile are kept.
    bool isUserLoggedIn() const override { return !m_bLoggedOut; }
    void logoutUser() override { m_bLoggedOut = true; }

    // The dashboard: while open its data is kept fresh.
    void setDashboardOpen(bool open) override;
    void rename(const std::string& name) override;
    void deleteAccount() override;
    DashboardView view() const override;
    unsigned viewVersion() const override { return m_uVersion.load(); }

    // The link to share for the score posted last: its page once verified,
    // else the player's page (pending says which).
    std::string shareLink(bool& pending) const override;

    // Stops the worker: what is queued gets up to `milliseconds` to go out;
    // the rest stays in the queue for the next start.
    void finish(int milliseconds) override;

    // Without a thread (the browser): the worker's passes, on the main
    // thread, as they fall due (its transport never blocks).
    void pump() override;
    static constexpr int kPumpMilliseconds = 100;

    // Tests: one pass of the worker on this thread, and a clock of their own.
    void runPending();
    void setClock(std::function<std::int64_t()> clockMs) { m_clock = std::move(clockMs); }

    const std::string& baseUrl() const override { return m_strBase; }
    const std::string& directory() const { return m_strDirectory; }
    // This copy's id in the queue's leases.
    const std::string& owner() const { return m_strOwner; }

private:
    struct Incoming {
        QueueEntry entry;
        std::string replay;
    };

    void workerLoop();
    // One pass: what is due now. Returns how long to sleep (ms).
    std::int64_t work(bool quitting, std::int64_t deadlineMs);
    bool ensureAccount();
    bool sendEntry(const QueueEntry& entry, bool quitting);
    void pollVerdicts();
    void refreshDashboard();
    void doRename(const std::string& name);
    void doDelete();
    void failed(const ApiAnswer& answer);   // no answer: backs off, offline
    void backOff(const ApiAnswer& answer);  // waits longer after each failure
    // Entries made while the game was pointed at another service wait for it.
    bool ours(const QueueEntry& entry) const { return entry.service.empty() || entry.service == m_strBase; }
    void succeeded();
    void publish();
    std::int64_t now() const { return m_clock(); }
    void takeIncoming();
    bool dueEntry(const QueueEntry& entry, std::int64_t nowMs, bool quitting) const;

    std::string m_strBase;
    std::string m_strDirectory;
    std::string m_strOwner;
    std::unique_ptr<HttpTransport> m_pTransport;
    std::atomic<bool> m_bAbort{false};
    std::function<std::int64_t()> m_clock;
    bool m_bLoggedOut = false;

    // Main thread only.
    std::vector<std::string> m_vUnlocks;
    std::vector<std::pair<std::string, float>> m_vProgress;

    // Shared with the worker.
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<Incoming> m_vIncoming;
    std::string m_strRename;
    bool m_bRename = false;
    bool m_bDelete = false;
    bool m_bDashboardOpen = false;
    bool m_bRefreshNow = false;
    bool m_bStopping = false;
    std::int64_t m_llDeadlineMs = 0;
    DashboardView m_view;
    std::string m_strLastScoreEntry;
    std::atomic<unsigned> m_uVersion{0};

    // Worker only.
    ServiceQueue m_queue;
    ServiceAccountFile m_accountFile;
    ServiceAccount m_account;
    ServiceClient m_client;
    int m_iFailures = 0;
    std::int64_t m_llRetryAtMs = 0;
    std::int64_t m_llNextRefreshMs = 0;
    std::int64_t m_llNextPollMs = 0;
    std::int64_t m_llNextPumpMs = 0;
    std::map<std::string, Submission> m_verdicts;  // by submission id, from the service
    std::vector<std::string> m_vListed;            // the service's last list, newest first
    bool m_bAwaitingVerdict = false;
    DashboardView m_work;  // what the worker builds, published as m_view
    std::thread m_thread;
    bool m_bFinished = false;
};

}  // namespace qhost
