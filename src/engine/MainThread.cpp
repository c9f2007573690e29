#include "engine/MainThread.h"

#include <mutex>
#include <vector>

namespace qe {
namespace {

std::mutex s_mutex;
std::vector<std::function<void()>> s_vPending;
std::vector<std::function<void()>> s_vRunning;

}  // namespace

void postToMainThread(std::function<void()> task) {
    std::lock_guard<std::mutex> lock(s_mutex);
    s_vPending.push_back(std::move(task));
}

int runMainThreadTasks() {
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        if (s_vPending.empty()) return 0;
        s_vRunning.swap(s_vPending);
    }
    const int count = static_cast<int>(s_vRunning.size());
    for (auto& task : s_vRunning) task();
    s_vRunning.clear();
    return count;
}

void discardMainThreadTasks() {
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        dropped.swap(s_vPending);
    }
}

int pendingMainThreadTasks() {
    std::lock_guard<std::mutex> lock(s_mutex);
    return static_cast<int>(s_vPending.size());
}

}  // namespace qe
