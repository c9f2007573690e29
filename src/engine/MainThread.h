#pragma once
// Work handed to the main (renderer) thread from other threads: texture
// decodes finishing, music preloads completing. The director runs the queue
// once per frame, before the scheduler; tasks run in the order posted.

#include <functional>

namespace qe {

// Thread-safe; may be called from any thread.
void postToMainThread(std::function<void()> task);

// Runs every task posted so far (tasks posted meanwhile wait for the next
// call). Main thread only. Returns how many ran.
int runMainThreadTasks();

// Drops every task not yet run, letting go of what they hold (shutting
// down: nothing will run them). Main thread only.
void discardMainThreadTasks();

// Number of tasks waiting (tests).
int pendingMainThreadTasks();

}  // namespace qe
