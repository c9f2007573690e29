#pragma once
// Verification workers: each thread takes the oldest unleased job, runs
// the verifier on its replay and stores the verdict while its lease
// holds. A worker that dies leaves its lease to run out; another then
// takes the job, and only the holder of the lease writes a verdict.

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "server/Metrics.h"
#include "server/Store.h"
#include "server/Verifier.h"

namespace qsrv {

struct WorkerConfig {
    std::string verifier;
    VerifierBuild build;
    VerifierLimits limits;
    std::int64_t leaseMicros = 600 * 1000000LL;
    int idleMillis = 200;  // the pause when the queue is empty
};

class Worker {
public:
    Worker(Store& store, WorkerConfig config, Metrics& metrics);
    ~Worker();
    void start(int threads);
    void stop();
    // Takes and settles one job; false when there was none.
    bool runOne(const std::string& name);

private:
    void loop(std::string name);

    Store& m_store;
    WorkerConfig m_config;
    Metrics& m_metrics;
    std::atomic<bool> m_bStop{false};
    std::vector<std::thread> m_vThreads;
};

}  // namespace qsrv
