#pragma once
// Work handed to the main (renderer) thread from other threads: texture
// decodes finishing, music preloads completing. The director runs the queue
// once per frame, before the scheduler; tasks run in the order posted.
//
// A task the game reacts to carries a label ("texture:NAME", "music:NAME"),
// so a recording can say on which frame it was delivered and a playback can
// hold it back until that frame.

#include <functional>
#include <string>

namespace qe {

// Thread-safe; may be called from any thread.
void postToMainThread(std::function<void()> task);
void postToMainThread(std::string label, std::function<void()> task);

// Runs every task posted so far (tasks posted meanwhile wait for the next
// call), but labelled ones while they are held. Main thread only. Returns
// how many ran.
int runMainThreadTasks();

// Playback: labelled tasks wait until released one by one.
void holdLabelledTasks(bool hold);
bool labelledTasksHeld();
// Runs the oldest waiting task with this label; false if none waits.
bool runLabelledTask(const std::string& label);

// Drops every task not yet run, letting go of what they hold (shutting
// down: nothing will run them). Main thread only.
void discardMainThreadTasks();

// Number of tasks waiting (tests).
int pendingMainThreadTasks();

}  // namespace qe
