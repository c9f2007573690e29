/*
 * Carries the player's scores and achievements to the online service and brings back verdicts and
 * boards. The main-thread methods leave their requests under m_mutex; work() collects them, on the
 * worker thread or, without one, from pump(), runPending() and finish(). It stores them in
 * m_queue, sends the entries that are due, then polls and refreshes. The account and m_work are
 * used by that side without the lock, and publish() copies m_work to m_view, which the game reads.
 * A failed exchange sets m_llRetryAtMs, which holds back ordinary passes until it is reached.
 */
#include "host/OnlineService.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <random>

#include "engine/Log.h"
#include "host/HostLog.h"

namespace qhost {
namespace {

// Wall time rather than a steady clock: lease and retry times stand in the queue, where another
// copy of the game compares them with its own clock.
std::int64_t wallClockMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

constexpr int kBoardRows = 10;
constexpr int kNeighbours = 3;
constexpr int kSubmissionsShown = 20;

}  // namespace

// The owner name marks this copy's leases. A process id can come round again in a later run, so
// the start of a fresh id is added to tell the two apart.
OnlineService::OnlineService(std::string baseUrl, std::string directory, std::unique_ptr<HttpTransport> transport,
                             bool thread)
    : m_strBase(std::move(baseUrl)),
      m_strDirectory(std::move(directory)),
      m_strOwner(std::to_string(::getpid()) + "-" + ServiceQueue::newId().substr(0, 8)),
      m_pTransport(std::move(transport)),
      m_clock(wallClockMs),
      m_queue(m_strDirectory),
      m_accountFile(m_strDirectory, m_strBase),
      m_client(m_strBase, *m_pTransport, m_bAbort) {
    while (!m_strBase.empty() && m_strBase.back() == '/') m_strBase.pop_back();
    m_client.setTimeout(kRequestMilliseconds);
    m_account = m_accountFile.read();
    m_work.service = m_strBase;
    m_work.haveAccount = m_account.valid();
    m_work.playerId = m_account.id;
    m_work.name = m_account.name;
    // Gives view() the stored account and name before the first pass has published anything.
    m_view = m_work;
    qe::logPrint(qe::LogPriority::Info, kHostLogTag, "Online service %s (%zu queued from before)", m_strBase.c_str(),
                 m_queue.entries().size());
    // Started last, since the worker uses m_account, m_work and m_client without a lock and they
    // must be filled in by then.
    if (thread) m_thread = std::thread([this] { workerLoop(); });
}

// Does nothing more if the game has already called finish(), which runs once.
OnlineService::~OnlineService() { finish(kQuitMilliseconds); }

// --- The game's side (main thread)

void OnlineService::postScore(std::uint64_t score, const std::string& replay) {
    Incoming incoming;
    incoming.entry.id = ServiceQueue::newId();
    incoming.entry.kind = QueueEntry::Kind::Score;
    incoming.entry.score = score;
    // In whole seconds, unlike the queue's fields whose names end in Ms.
    incoming.entry.created = static_cast<std::int64_t>(std::time(nullptr));
    incoming.replay = replay;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Has to come before the move below, which takes the id away with the entry. shareLink()
        // looks for the latest game by this id.
        m_strLastScoreEntry = incoming.entry.id;
        m_vIncoming.push_back(std::move(incoming));
    }
    m_wake.notify_all();
}

void OnlineService::unlockAchievement(const std::string& id) {
    // Unlocks and progress gather here on the main thread alone, so no lock is taken; they reach
    // the worker when submitData() bundles them into one entry.
    if (id.empty() || std::find(m_vUnlocks.begin(), m_vUnlocks.end(), id) != m_vUnlocks.end()) return;
    m_vUnlocks.push_back(id);
}

void OnlineService::updateAchievementPercentage(const std::string& id, float percent) {
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // values.
    if (id.empty() || !(percent > 0.0f)) return;
    for (auto& [known, value] : m_vProgress)
        if (known == id) {
            // Progress never falls within a bundle: 40 followed by 30 stays 40, and 150 counts as
            // 100.
            value = std::max(value, std::min(percent, 100.0f));
            return;
        }
    m_vProgress.emplace_back(id, std::min(percent, 100.0f));
}

void OnlineService::submitData() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_vUnlocks.empty() || !m_vProgress.empty()) {
            Incoming incoming;
            incoming.entry.id = ServiceQueue::newId();
            incoming.entry.kind = QueueEntry::Kind::Achievements;
            incoming.entry.created = static_cast<std::int64_t>(std::time(nullptr));
            incoming.entry.unlocks = std::move(m_vUnlocks);
            incoming.entry.progress = std::move(m_vProgress);
            m_vIncoming.push_back(std::move(incoming));
        }
        // The lists were moved from above, which leaves them valid but with unspecified contents;
        // clearing makes them surely empty for the next bundle.
        m_vUnlocks.clear();
        m_vProgress.clear();
    }
    m_wake.notify_all();
}

void OnlineService::setDashboardOpen(bool open) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bDashboardOpen = open;
        if (open) {
            // Makes the next ordinary pass refresh the boards without waiting for
            // m_llNextRefreshMs, unless the service is being given a rest after a failure.
            m_bRefreshNow = true;
            m_view.nameError.clear();
            m_view.deleteError.clear();
        }
    }
    m_wake.notify_all();
}

void OnlineService::rename(const std::string& name) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_strRename = name;
        // One slot, not a list: a second rename before the worker looks replaces the first, and
        // just the newer name is sent.
        m_bRename = true;
    }
    m_wake.notify_all();
}

void OnlineService::deleteAccount() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bDelete = true;
    }
    m_wake.notify_all();
}

DashboardView OnlineService::view() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_view;
}

std::string OnlineService::shareLink(bool& pending) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Pending until the latest game is verified; meanwhile the link leads to the player's page, or
    // to the service's front page without an account. The caller can ask again for the link to the
    // score itself, whose line.id is by then the service's submission id.
    pending = true;
    for (const SubmissionLine& line : m_view.submissions) {
        if (line.entry != m_strLastScoreEntry) continue;
        if (line.state == SubmissionLine::State::OnBoard || line.state == SubmissionLine::State::Verified) {
            pending = false;
            return m_strBase + "/scores/" + line.id;
        }
        break;
    }
    return m_view.playerId.empty() ? m_strBase + "/" : m_strBase + "/players/" + m_view.playerId;
}

void OnlineService::finish(int milliseconds) {
    if (m_bFinished) return;
    m_bFinished = true;
    // Unlocks and progress not yet handed over must become a queue entry before the last pass, or
    // they would be lost with the process.
    submitData();
    if (!m_thread.joinable()) {
        // Without a worker the last pass runs right here and holds the caller while it sends.
        work(true, now() + milliseconds);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStopping = true;
        // The deadline is in the clock work() reads through now(); the waiting below uses the
        // steady clock, so a change of the system time does not stretch it.
        m_llDeadlineMs = now() + milliseconds;
    }
    m_wake.notify_all();
    // The worker keeps to the deadline itself (its exchanges are cut to
    // what is left); an exchange that overruns is aborted.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds + 250);
    while (std::chrono::steady_clock::now() < giveUp) {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The worker clears the flag once its last pass is done, which ends the wait early.
        // Otherwise it goes on for 250 ms past the deadline.
        if (!m_bStopping) break;
        m_wake.wait_for(lock, std::chrono::milliseconds(20));
    }
    // Set before the join, so that an exchange still running is cut short instead of holding the
    // join for its full timeout. After a last pass that ended in time the worker sends nothing
    // more, and the flag has no effect.
    m_bAbort = true;
    m_thread.join();
}

void OnlineService::runPending() { work(false, 0); }

void OnlineService::pump() {
    if (m_thread.joinable() || m_bFinished) return;
    const std::int64_t at = now();
    bool asked = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        asked = !m_vIncoming.empty() || m_bRename || m_bDelete || m_bRefreshNow;
    }
    // A request from the player skips the wait; otherwise the frame returns here until the pause
    // work() asked for is over. The clamp below keeps a zero or negative pause from meaning a pass
    // on each frame.
    if (!asked && at < m_llNextPumpMs) return;
    m_llNextPumpMs = at + std::clamp<std::int64_t>(work(false, 0), kPumpMilliseconds, 60000);
}

// --- The worker

void OnlineService::workerLoop() {
    for (;;) {
        bool stopping = false;
        std::int64_t deadline = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Read once and kept for the whole round: if finish() sets the flag during an ordinary
            // pass, the next round makes the quitting pass before the thread ends.
            stopping = m_bStopping;
            deadline = m_llDeadlineMs;
        }
        const std::int64_t sleepMs = work(stopping, deadline);
        if (stopping) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bStopping = false;
            // finish() waits on the same condition variable as the worker, which is why the
            // wake-ups here notify all.
            m_wake.notify_all();
            return;
        }
        std::unique_lock<std::mutex> lock(m_mutex);
        // The condition is checked under the lock before sleeping, so a request left while work()
        // was running is not missed. The clamp turns a negative pause into 10 ms and a long one
        // into a minute at most.
        m_wake.wait_for(lock, std::chrono::milliseconds(std::clamp<std::int64_t>(sleepMs, 10, 60000)), [this] {
            return m_bStopping || !m_vIncoming.empty() || m_bRename || m_bDelete || m_bRefreshNow;
        });
    }
}

void OnlineService::takeIncoming() {
    std::vector<Incoming> incoming;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Swapped out under the lock so that storing replays and updating the queue happen without
        // it, and the main thread does not wait on the disk.
        incoming.swap(m_vIncoming);
    }
    if (incoming.empty()) return;
    for (Incoming& item : incoming) {
        item.entry.service = m_strBase;
        if (item.entry.kind == QueueEntry::Kind::Score) {
            item.entry.replayFile = m_queue.storeReplay(item.entry.id, item.replay);
            if (item.entry.replayFile.empty()) {
                // Without its replay a score cannot be sent, so the entry is queued as already
                // failed; dueEntry() passes it over and publish() shows it as rejected with this
                // reason.
                item.entry.state = QueueEntry::State::Failed;
                item.entry.reason = "the replay could not be kept";
            }
            m_bAwaitingVerdict = true;
        }
    }
    m_queue.update([&incoming](std::vector<QueueEntry>& entries) {
        for (Incoming& item : incoming) entries.push_back(std::move(item.entry));
        return true;
    });
    publish();  // "sending" at once, before any exchange
}

bool OnlineService::dueEntry(const QueueEntry& entry, std::int64_t nowMs, bool quitting) const {
    // Entries for another service may share the folder's queue; they are left for a run that uses
    // that service.
    if (entry.state != QueueEntry::State::Queued || !ours(entry)) return false;
    // When quitting, the pause after a failed attempt is ignored, as there is no later pass in
    // this run. A lease held by the other copy is still respected.
    if (!quitting && entry.nextAttemptMs > nowMs) return false;
    // A lease that has run out counts as free, so an entry claimed by a copy that crashed is sent
    // by another one later.
    return entry.leaseOwner.empty() || entry.leaseOwner == m_strOwner || entry.leaseUntilMs <= nowMs;
}

// One pass over everything there is to do. Returns how many milliseconds may go by before the next
// one; the result can be zero or negative, and callers clamp it.
std::int64_t OnlineService::work(bool quitting, std::int64_t deadlineMs) {
    takeIncoming();
    m_queue.refresh();
    bool renameNow = false, deleteNow = false, refreshNow = false, dashboardOpen = false;
    std::string newName;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        renameNow = m_bRename;
        deleteNow = m_bDelete;
        newName = m_strRename;
        refreshNow = m_bRefreshNow;
        dashboardOpen = m_bDashboardOpen;
        // Read and cleared under one lock, so a request arriving after this point sets its flag
        // anew and is met by the next pass.
        m_bRename = m_bDelete = m_bRefreshNow = false;
    }
    const std::int64_t start = now();
    auto left = [&] { return deadlineMs - now(); };
    if (quitting) {
        // Only sending, and only as long as the moment lasts.
        for (const QueueEntry& entry : std::vector<QueueEntry>(m_queue.entries())) {
            if (left() <= 50) break;
            if (!dueEntry(entry, now(), true)) continue;
            m_client.setTimeout(static_cast<int>(std::min<std::int64_t>(left(), kRequestMilliseconds)));
            if (!ensureAccount() || !sendEntry(entry, true)) break;
        }
        m_client.setTimeout(kRequestMilliseconds);
        publish();
        return 0;
    }
    const bool backingOff = start < m_llRetryAtMs;
    if (backingOff) {
        // Asked for by the player now: say at once that it cannot be done.
        if (renameNow) m_work.nameError = "offline";
        if (deleteNow) m_work.deleteError = "offline";
        publish();
        return m_llRetryAtMs - start;
    }
    // Deletion goes before sending: once done it has emptied the queue of this service's entries,
    // which would otherwise go out below under a new account.
    if (deleteNow) doDelete();
    if (renameNow) {
        if (ensureAccount()) {
            doRename(newName);
        } else {
            std::lock_guard<std::mutex> lock(m_mutex);
            // The request is put back for the next pass, but a name the player has entered
            // meanwhile wins. If making the account failed, that pass finds the service backing
            // off and reports "offline" instead.
            if (!m_bRename) m_strRename = newName;
            m_bRename = true;
        }
    }
    std::int64_t nextDue = INT64_MAX;
    for (const QueueEntry& entry : std::vector<QueueEntry>(m_queue.entries())) {
        // Leaves the loop once a failure has set a retry time, rather than trying each entry
        // against a service that just failed.
        if (now() < m_llRetryAtMs) break;
        if (dueEntry(entry, now(), false)) {
            if (!ensureAccount() || !sendEntry(entry, false)) break;
        } else if (entry.state == QueueEntry::State::Queued) {
            nextDue = std::min(nextDue, std::max(entry.nextAttemptMs, entry.leaseUntilMs));
        }
    }
    // (A poll or a refresh whose answers are still on their way asks for
    // the next pass at once.)
    if (now() >= m_llRetryAtMs && (m_bAwaitingVerdict || dashboardOpen) && now() >= m_llNextPollMs) {
        // Set before the call, since pollVerdicts() puts it back to 0 when the answer is still on
        // its way.
        m_llNextPollMs = now() + kVerdictPollMilliseconds;
        pollVerdicts();
    }
    if (now() >= m_llRetryAtMs && dashboardOpen && (refreshNow || now() >= m_llNextRefreshMs)) {
        m_llNextRefreshMs = now() + kDashboardRefreshMilliseconds;
        refreshDashboard();
    }
    publish();
    std::int64_t sleep = 60000;
    if (nextDue != INT64_MAX) sleep = std::min(sleep, nextDue - now());
    if (m_bAwaitingVerdict || dashboardOpen) sleep = std::min(sleep, m_llNextPollMs - now());
    if (dashboardOpen) sleep = std::min(sleep, m_llNextRefreshMs - now());
    // While backing off there is nothing to do sooner, so a retry 90 seconds away overrides a poll
    // due in 5. The loops cut the pause to a minute, and the pass then returns early with the 30
    // seconds left.
    if (now() < m_llRetryAtMs) sleep = std::max<std::int64_t>(sleep, m_llRetryAtMs - now());
    return sleep;
}

bool OnlineService::ensureAccount() {
    if (m_account.valid()) return true;
    // Read again from the file, because another copy on this folder may have made an account since
    // the start; without this each would register a player of its own.
    m_account = m_accountFile.read();
    if (m_account.valid()) return true;
    ServiceAccount made;
    const ApiAnswer answer = m_client.createPlayer(made);
    // Not a failure: the request is on its way, so no backoff is set, and the same call on a later
    // pass picks up the answer.
    if (answer.outcome == Outcome::Later) return false;
    if (answer.outcome != Outcome::Done) {
        qe::logPrint(qe::LogPriority::Info, kHostLogTag, "No account made on %s yet: %s", m_strBase.c_str(),
                     answer.message.c_str());
        failed(answer);
        return false;
    }
    succeeded();
    // The stored account may be the other copy's, so what store() returns is used from here on,
    // not the one just made.
    m_account = m_accountFile.store(made);
    if (m_account.id != made.id) {
        // Another copy of the game on this folder made one first: ours goes.
        m_client.deletePlayer(made);
    } else {
        qe::logPrint(qe::LogPriority::Info, kHostLogTag, "Account %s made on %s", made.id.c_str(), m_strBase.c_str());
    }
    m_work.haveAccount = true;
    m_work.playerId = m_account.id;
    m_work.name = m_account.name;
    m_work.deleted = false;
    return true;
}

// Returns true when the caller may go on to the next entry, including when this one was not ours
// to send, and false when the pass should stop sending.
bool OnlineService::sendEntry(const QueueEntry& entry, bool quitting) {
    // Claim it first, so the other copy on this folder leaves it alone.
    bool claimed = false;
    const std::int64_t claimAt = now();
    m_queue.update([&](std::vector<QueueEntry>& entries) {
        // The entry is looked up and tested again inside the update, as the caller's copy may be
        // out of date and the other game may have claimed it since.
        for (QueueEntry& e : entries)
            if (e.id == entry.id && dueEntry(e, claimAt, quitting)) {
                claimed = true;
                // With more than half of our own lease left there is nothing to renew, and false
                // says the entries are unchanged. This comes up when an answer is awaited over
                // several passes.
                if (e.leaseOwner == m_strOwner && e.leaseUntilMs > claimAt + kLeaseMilliseconds / 2) return false;
                e.leaseOwner = m_strOwner;
                e.leaseUntilMs = claimAt + kLeaseMilliseconds;
                claimed = true;
                return true;
            }
        return false;
    });
    if (!claimed) return true;
    ApiAnswer answer;
    std::string submission;
    if (entry.kind == QueueEntry::Kind::Score) {
        std::string replay;
        // Trying again would not bring a missing replay back, so it is treated as a refusal and
        // ends the entry.
        if (!m_queue.readReplay(entry, replay)) {
            answer.outcome = Outcome::Refused;
            answer.message = "the replay is missing from the outbox";
        } else {
            // The entry's id goes along with each attempt and stays the same across retries.
            answer = m_client.postScore(m_account, entry.id, replay, submission);
        }
    } else {
        answer = m_client.postAchievements(m_account, entry.unlocks, entry.progress);
    }
    // Its answer comes on a later pass; the lease stays ours meanwhile.
    if (answer.outcome == Outcome::Later) return false;
    if (answer.outcome == Outcome::Retry || answer.outcome == Outcome::Unauthorised) {
        if (answer.outcome == Outcome::Unauthorised) {
            // The account is gone from the service: a new one is made and
            // the entry goes again under it.
            qe::logPrint(qe::LogPriority::Warn, kHostLogTag, "The service no longer knows account %s; making another",
                         m_account.id.c_str());
            m_accountFile.forget(m_account);
            m_account = {};
            m_work.haveAccount = false;
            // Not offline, but a service that refuses every new account too
            // must not be asked for one on every pass.
            backOff(answer);
        } else {
            failed(answer);
        }
        const std::int64_t retryAt = std::max(m_llRetryAtMs, now());
        m_queue.update([&](std::vector<QueueEntry>& entries) {
            for (QueueEntry& e : entries)
                if (e.id == entry.id && e.leaseOwner == m_strOwner) {
                    // The lease is given up at once, so that after the retry time either copy may
                    // send the entry without waiting for the lease to run out.
                    e.leaseOwner.clear();
                    e.leaseUntilMs = 0;
                    ++e.attempts;
                    e.nextAttemptMs = retryAt;
                    return true;
                }
            return false;
        });
        return false;
    }
    succeeded();
    // Matched by id alone, without asking who holds the lease: the answer is final even if the
    // lease ran out during the exchange.
    m_queue.update([&](std::vector<QueueEntry>& entries) {
        for (QueueEntry& e : entries)
            if (e.id == entry.id) {
                e.leaseOwner.clear();
                e.leaseUntilMs = 0;
                ++e.attempts;
                if (answer.outcome == Outcome::Done) {
                    e.state = QueueEntry::State::Sent;
                    e.submission = submission;
                } else {
                    // Failed is an end state: dueEntry() takes queued entries alone, so a refused
                    // one is not sent again but stays to be shown with its reason.
                    e.state = QueueEntry::State::Failed;
                    e.reason = answer.message;
                }
                return true;
            }
        return false;
    });
    // Comes after the update. The other way round, a stop in between could leave a queued entry
    // whose replay is gone, which the next run would mark as refused.
    m_queue.removeReplay(entry);
    if (answer.outcome == Outcome::Refused)
        qe::logPrint(qe::LogPriority::Warn, kHostLogTag, "The service refused %s %s: %s",
                     entry.kind == QueueEntry::Kind::Score ? "the score" : "the report", entry.id.c_str(),
                     answer.message.c_str());
    else if (entry.kind == QueueEntry::Kind::Score)
        qe::logPrint(qe::LogPriority::Info, kHostLogTag, "Score %llu sent: submission %s",
                     static_cast<unsigned long long>(entry.score), submission.c_str());
    return true;
}

void OnlineService::pollVerdicts() {
    if (!m_account.valid()) return;
    std::vector<Submission> list;
    const ApiAnswer answer = m_client.submissions(m_account, kSubmissionsShown, list);
    if (answer.outcome == Outcome::Later) {
        m_llNextPollMs = 0;  // asked again on the next pass
        return;
    }
    if (answer.outcome != Outcome::Done) {
        if (answer.outcome == Outcome::Retry) failed(answer);
        return;
    }
    succeeded();
    bool pending = false;
    // The list is replaced by each poll, but m_verdicts keeps what earlier polls said, so a game
    // that has dropped out of the latest twenty still shows its verdict.
    m_vListed.clear();
    for (const Submission& s : list) {
        m_vListed.push_back(s.id);
        m_verdicts[s.id] = s;
        pending = pending || s.state == "pending";
    }
    // Ours that the service has not listed yet count as pending too.
    for (const QueueEntry& e : m_queue.entries())
        if (ours(e) && e.state == QueueEntry::State::Sent && e.kind == QueueEntry::Kind::Score &&
            !m_verdicts.count(e.submission))
            pending = true;
    m_bAwaitingVerdict = pending;
}

void OnlineService::refreshDashboard() {
    // Opening the dashboard is a first use too: the player's rank needs the account.
    if (!ensureAccount()) {
        // A failure would have set m_llRetryAtMs through failed(), so zero means the account is
        // still being made; the refresh is then due again on the next pass.
        if (m_llRetryAtMs == 0) m_llNextRefreshMs = 0;  // on its way, not refused
        return;
    }
    // Tells whether the refresh must end here. A refusal does not end it, so one board the service
    // will not give does not keep the others from being fetched.
    auto stop = [this](const ApiAnswer& answer) {
        if (answer.outcome == Outcome::Retry) failed(answer);
        if (answer.outcome == Outcome::Later) m_llNextRefreshMs = 0;
        return answer.outcome == Outcome::Retry || answer.outcome == Outcome::Later;
    };
    for (int b = 0; b < DashboardView::kBoardCount; ++b) {
        // Both calls fill a copy, which replaces the shown board when they are through; a refresh
        // broken off halfway leaves the old board whole.
        Board board = m_work.boards[b];
        if (stop(m_client.board(DashboardView::kBoardNames[b], kBoardRows, board))) return;
        if (m_account.valid() &&
            stop(m_client.boardAroundMe(m_account, DashboardView::kBoardNames[b], kNeighbours, board)))
            return;
        m_work.boards[b] = std::move(board);
    }
    if (stop(m_client.achievementRates(m_work.rates, m_work.players))) return;
    if (m_account.valid()) {
        std::string name = m_account.name;
        // The name may have been changed from another copy, so the service's answer replaces the
        // stored one.
        if (m_client.me(m_account, name).outcome == Outcome::Done && name != m_account.name) {
            m_account.name = name;
            m_accountFile.storeName(m_account);
        }
        m_work.name = m_account.name;
    }
    succeeded();
}

void OnlineService::doRename(const std::string& name) {
    std::string stored;
    const ApiAnswer answer = m_client.rename(m_account, name, stored);
    if (answer.outcome == Outcome::Later) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // As in work(), a newer name entered during the exchange is not overwritten by the one
        // being retried.
        if (!m_bRename) m_strRename = name;
        m_bRename = true;
        return;
    }
    if (answer.outcome == Outcome::Done) {
        succeeded();
        // The name the service stored is taken, not the one typed, so the file and the dashboard
        // show what others see.
        m_account.name = stored;
        m_accountFile.storeName(m_account);
        m_work.name = stored;
        m_work.nameError.clear();
        m_llNextRefreshMs = 0;  // the boards show the new name
    } else {
        if (answer.outcome == Outcome::Retry) failed(answer);
        m_work.nameError = answer.outcome == Outcome::Retry ? "offline" : answer.message;
    }
}

void OnlineService::doDelete() {
    if (!m_account.valid()) m_account = m_accountFile.read();
    ApiAnswer answer;
    if (m_account.valid())
        answer = m_client.deletePlayer(m_account);
    else
        answer.outcome = Outcome::Done;
    // Without an account there is nothing to delete at the service, but the outcome set above
    // still leads on to the clearing of the local entries.
    if (answer.outcome == Outcome::Later) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bDelete = true;
        return;
    }
    if (answer.outcome == Outcome::Retry) {
        failed(answer);
        m_work.deleteError = "offline";
        return;
    }
    // Status 404 means the player is already unknown there and counts as deleted, as does an
    // Unauthorised outcome; another refusal keeps the account and shows the reason.
    if (answer.outcome == Outcome::Refused && answer.response.status != 404) {
        m_work.deleteError = answer.message;
        return;
    }
    // Done, or the service no longer knows it: either way it is gone, and
    // so is everything of it still waiting here.
    m_accountFile.forget(m_account);
    m_queue.update([this](std::vector<QueueEntry>& entries) {
        for (const QueueEntry& e : entries)
            if (ours(e)) m_queue.removeReplay(e);
        entries.erase(std::remove_if(entries.begin(), entries.end(), [this](const QueueEntry& e) { return ours(e); }),
                      entries.end());
        return true;
    });
    qe::logPrint(qe::LogPriority::Info, kHostLogTag, "Account %s deleted from %s", m_account.id.c_str(),
                 m_strBase.c_str());
    m_account = {};
    m_verdicts.clear();
    m_vListed.clear();
    m_bAwaitingVerdict = false;
    const std::string service = m_work.service;
    // A fresh view drops the old boards, name and errors together. Its version is reset too, which
    // does no harm, as publish() counts on from m_view.
    m_work = DashboardView();
    m_work.service = service;
    m_work.deleted = true;
    m_work.contacted = true;
}

void OnlineService::failed(const ApiAnswer& answer) {
    backOff(answer);
    m_work.contacted = true;
    m_work.offline = true;
}

// Sets the retry time without marking the service offline; failed() adds that for exchanges that
// got no useful answer.
void OnlineService::backOff(const ApiAnswer& answer) {
    ++m_iFailures;
    std::int64_t delay = kFirstBackoffMilliseconds;
    // The first failure waits the first delay, the second twice that, the third four times.
    // Stopping at the longest delay also keeps the doubling from overflowing after many failures.
    for (int i = 1; i < m_iFailures && delay < kLongestBackoffMilliseconds; ++i) delay *= 2;
    delay = std::min<std::int64_t>(delay, kLongestBackoffMilliseconds);
    // A little jitter, so that many players do not come back at one moment.
    static thread_local std::minstd_rand jitter(std::random_device{}());
    // The factor runs from 0.875 to 1.124: a delay of 8000 ms becomes 7000 to 8992 ms. Being
    // applied after the cap, it can carry the longest delay a little beyond it.
    delay = delay * (875 + static_cast<std::int64_t>(jitter() % 250)) / 1000;
    // The service's own wish is a lower bound: Retry-After 30 means at least 30000 ms, while a
    // longer backoff stands.
    if (answer.response.retryAfterSeconds >= 0)
        delay = std::max<std::int64_t>(delay, std::int64_t{answer.response.retryAfterSeconds} * 1000);
    m_llRetryAtMs = now() + delay;
    qe::logPrint(qe::LogPriority::Debug, kHostLogTag, "Service %s: %s; trying again in %lld ms", m_strBase.c_str(),
                 answer.message.c_str(), static_cast<long long>(delay));
}

void OnlineService::succeeded() {
    m_iFailures = 0;
    m_llRetryAtMs = 0;
    m_work.contacted = true;
    m_work.offline = false;
}

void OnlineService::publish() {
    // The player's games: those still here first (sending, or refused),
    // then what the service says of the rest.
    std::vector<SubmissionLine> lines;
    int queued = 0;
    const std::vector<QueueEntry>& entries = m_queue.entries();
    // New entries are added at the back, so walking backwards puts the newest game first.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        const QueueEntry& e = *it;
        if (!ours(e)) continue;
        // Counted before scores are picked out, so waiting achievement reports are part of the
        // number although they get no line.
        if (e.state == QueueEntry::State::Queued) ++queued;
        if (e.kind != QueueEntry::Kind::Score) continue;
        SubmissionLine line;
        line.entry = e.id;
        line.score = e.score;
        if (e.state == QueueEntry::State::Queued) {
            line.state = SubmissionLine::State::Sending;
            line.id = e.id;
        } else if (e.state == QueueEntry::State::Failed) {
            line.state = SubmissionLine::State::Rejected;
            line.id = e.id;
            line.reason = e.reason;
        } else {
            // From here the line goes by the service's submission id, not the entry's own; the
            // check for doubles below and the link in shareLink() both rest on that.
            line.id = e.submission;
            line.state = SubmissionLine::State::Verifying;
            auto found = m_verdicts.find(e.submission);
            if (found != m_verdicts.end()) {
                const Submission& s = found->second;
                if (s.state == "verified") {
                    // A verified game with a rank above 0 is on the board; rank 0 shows it as
                    // verified without a place. The score the service worked with replaces the one
                    // kept here.
                    line.state = s.rankAll > 0 ? SubmissionLine::State::OnBoard : SubmissionLine::State::Verified;
                    line.score = s.score;
                    line.rank = s.rankAll;
                } else if (s.state == "rejected") {
                    line.state = SubmissionLine::State::Rejected;
                    line.reason = s.reason;
                } else if (s.state == "unverifiable") {
                    line.state = SubmissionLine::State::Unverifiable;
                    line.reason = s.reason;
                }
                line.received = s.received;
            }
        }
        lines.push_back(std::move(line));
    }
    // Then the player's other games the service lists (sent from another
    // copy, or long ago).
    for (const std::string& id : m_vListed) {
        if (std::any_of(lines.begin(), lines.end(), [&id](const SubmissionLine& l) { return l.id == id; })) continue;
        // Finds an existing verdict: pollVerdicts() fills the list and the map together, and
        // doDelete() clears both.
        const Submission& s = m_verdicts[id];
        SubmissionLine line;
        line.id = id;
        // Until the game is verified the score is just what the player claimed.
        line.score = s.state == "verified" ? s.score : s.claimed;
        line.rank = s.rankAll;
        line.reason = s.reason;
        line.received = s.received;
        line.state = s.state == "verified"
                         ? (s.rankAll > 0 ? SubmissionLine::State::OnBoard : SubmissionLine::State::Verified)
                     : s.state == "rejected"     ? SubmissionLine::State::Rejected
                     : s.state == "unverifiable" ? SubmissionLine::State::Unverifiable
                                                 : SubmissionLine::State::Verifying;
        lines.push_back(std::move(line));
    }
    m_work.queued = queued;
    m_work.submissions = std::move(lines);
    std::lock_guard<std::mutex> lock(m_mutex);
    // What the player saw as an error since stays until the next try.
    m_work.version = m_view.version + 1;
    m_view = m_work;
    m_uVersion = m_work.version;
}

}  // namespace qhost
