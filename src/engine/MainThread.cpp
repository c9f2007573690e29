/*
 * Queues work from other threads and runs it on the main thread. Posting and taking tasks out
 * happen under one mutex, but tasks run after it is released, so a task may itself post without
 * deadlock. While labelled tasks are held, the per-frame run passes over them and runLabelledTask
 * releases them by name.
 */
#include "engine/MainThread.h"

#include <mutex>
#include <vector>

#include "engine/InputTap.h"

namespace qe {
namespace {

struct Task {
    std::string label;
    std::function<void()> run;
};

std::mutex s_mutex;
std::vector<Task> s_vPending;
// The batch being run, empty between calls; used without the lock while its tasks run, so only the
// main thread may touch it.
std::vector<Task> s_vRunning;
bool s_bHold = false;

void runTask(Task& task) {
    if (!task.label.empty()) {
        // The listener hears the label before the task's own effects.
        if (InputTap* tap = inputTap()) tap->taskRunning(task.label);
    }
    task.run();
}

}  // namespace

void postToMainThread(std::function<void()> task) { postToMainThread(std::string(), std::move(task)); }

void postToMainThread(std::string label, std::function<void()> task) {
    std::lock_guard<std::mutex> lock(s_mutex);
    s_vPending.push_back({std::move(label), std::move(task)});
}

int runMainThreadTasks() {
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        if (s_vPending.empty()) return 0;
        if (!s_bHold) {
            // The batch was left empty, so the swap also empties the queue.
            s_vRunning.swap(s_vPending);
        } else {
            // Held tasks stay in the queue, in their order.
            std::vector<Task> kept;
            // With "", "music:a", "" waiting, the two unlabelled tasks run in order and "music:a"
            // stays.
            for (auto& task : s_vPending) (task.label.empty() ? s_vRunning : kept).push_back(std::move(task));
            s_vPending.swap(kept);
        }
    }
    const int count = static_cast<int>(s_vRunning.size());
    for (auto& task : s_vRunning) runTask(task);
    s_vRunning.clear();
    return count;
}

void holdLabelledTasks(bool hold) { s_bHold = hold; }

bool labelledTasksHeld() { return s_bHold; }

bool runLabelledTask(const std::string& label) {
    Task task;
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        auto it = s_vPending.begin();
        while (it != s_vPending.end() && it->label != label) ++it;
        if (it == s_vPending.end()) return false;
        task = std::move(*it);
        // Erasing keeps the others in posting order.
        s_vPending.erase(it);
    }
    runTask(task);
    return true;
}

void discardMainThreadTasks() {
    // Declared outside the locked block so the tasks are destroyed after the mutex is released; a
    // destructor that posts would otherwise deadlock.
    std::vector<Task> dropped;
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
