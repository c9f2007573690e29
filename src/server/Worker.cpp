/*
 * Runs the verification threads and settles jobs from the store. Each thread repeats runOne, which
 * leases a job, decodes its replay, compares builds, runs the verifier and hands the verdict to
 * finishJob. The threads share the store, the metrics and the stop flag, and each holds its leases
 * under its own name. An exception from runOne is logged in loop and followed by a longer pause,
 * so a failed run does not end the thread.
 */
#include "server/Worker.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "server/Log.h"

namespace qsrv {

namespace {
constexpr int kFaultPauseMillis = 2000;
}

Worker::Worker(Store& store, WorkerConfig config, Metrics& metrics)
    : m_store(store), m_config(std::move(config)), m_metrics(metrics) {}

// Destroying a std::thread that is still joinable ends the process, so the threads are joined
// first.
Worker::~Worker() { stop(); }

void Worker::start(int threads) {
    char host[256] = "host";
    // The last byte of the buffer stays zero, so a name that was cut off is still terminated.
    gethostname(host, sizeof host - 1);
    for (int i = 0; i < threads; ++i) {
        const std::string name = std::string(host) + ":" + std::to_string(getpid()) + ":" + std::to_string(i);
        m_vThreads.emplace_back([this, name] { loop(name); });
    }
}

void Worker::stop() {
    // A job under way is finished before its join returns. The flag is not cleared again, so
    // threads started later would end at once.
    m_bStop = true;
    for (auto& t : m_vThreads)
        if (t.joinable()) t.join();
    m_vThreads.clear();
}

void Worker::loop(std::string name) {
    while (!m_bStop) {
        bool worked = false;
        int pause = m_config.idleMillis;
        try {
            worked = runOne(name);
        } catch (const std::exception& e) {
            logLine("worker " + name + ": " + e.what());
            pause = kFaultPauseMillis;  // the machine's fault: give it time
        }
        // Sleeps in steps of 20 ms so that a stop is noticed soon; after a settled job the next
        // one is tried without a pause.
        if (!worked)
            for (int waited = 0; waited < pause && !m_bStop; waited += 20)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool Worker::runOne(const std::string& name) {
    const auto begin = std::chrono::steady_clock::now();
    std::optional<Job> job = m_store.takeJob(name, m_config.leaseMicros);
    if (!job) return false;
    const std::int64_t taken = nowMicros();
    qov::replay::Replay replay;
    std::string error;
    Verdict verdict;
    if (!qov::replay::readReplay(job->bytes, replay, error)) {
        verdict.state = "rejected";
        verdict.reason = error;
    } else if (!sameBuild(replay.header, m_config.build, error)) {
        verdict.state = "unverifiable";
        verdict.reason = error;
    } else {
        try {
            verdict = runVerifier(m_config.verifier, job->bytes,
                                  limitsFor(replay, m_config.limits, static_cast<double>(m_config.leaseMicros) / 1e6));
        } catch (const std::exception& e) {
            // A fault of this machine (no verifier, no temporary space), not of the replay.
            m_store.releaseJob(*job, name);
            throw;
        }
        // A replay claiming 500 that re-simulates to 480 is rejected, and its score is cleared so
        // that none is stored with the rejection.
        if (verdict.state == "verified" && verdict.score != job->claimed) {
            verdict.state = "rejected";
            verdict.reason = "the replay re-simulates to " + std::to_string(*verdict.score) + ", not the " +
                             std::to_string(job->claimed) + " it claims";
            verdict.score.reset();
        }
    }
    char waited[32];
    std::snprintf(waited, sizeof waited, "%.3f", static_cast<double>(taken - job->queued) / 1e6);
    const bool kept = m_store.finishJob(*job, name, verdict.state, verdict.score, verdict.reason);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    // Wall time stays zero when the replay was refused before the verifier ran; such jobs are left
    // out of the run metrics.
    if (verdict.wallSeconds > 0)
        m_metrics.verifierRun(verdict.wallSeconds, verdict.cpuSeconds, verdict.gameSeconds, seconds);
    logLine("submission " + job->submission + ": " + verdict.state +
            (verdict.score ? " " + std::to_string(*verdict.score) : "") +
            (verdict.reason.empty() ? "" : " (" + verdict.reason + ")") + "; " + waited + " s in the queue" +
            (kept ? "" : "; the lease had run out"));
    return true;
}

}  // namespace qsrv
