#pragma once
// The one place where what comes from outside the game meets its frames:
// each frame's time step, the touch sets handed to the dispatcher, the
// application's lifecycle calls and the labelled main-thread completions.
// A listener (the replay recorder) hears them in the order the game gets
// them; with none set every call here is a pointer test.

#include <string>

#include "engine/Touch.h"

namespace qe {

enum class OutsideEvent : unsigned char {
    Background = 0,
    Foreground = 1,
    MemoryWarning = 2,
    PauseKey = 3,   // the pause key or button while playing
    ResumeKey = 4,  // the same while paused
    Count
};

class InputTap {
public:
    virtual ~InputTap() = default;
    // At the top of a frame, before its tasks run; the listener may round dt
    // to what it can store exactly, and the frame then runs with that.
    virtual void frameStarting(float& dt) = 0;
    virtual void frameEnded() = 0;
    // Before the dispatcher hands the set on; the listener may snap the
    // touches' points to what it can store exactly.
    virtual void touches(TouchPhase phase, const TouchSet& touches) = 0;
    virtual void outsideEvent(OutsideEvent event) = 0;
    // A labelled main-thread task is about to run.
    virtual void taskRunning(const std::string& label) = 0;
};

void setInputTap(InputTap* tap);
InputTap* inputTap();

// Where the director is in its frame (Director::mainLoop): a scene made
// before the frame's update is updated in that frame, one made after it is not.
enum class FramePhase : unsigned char { Outside, BeforeUpdate, AfterUpdate };
FramePhase framePhase();
void setFramePhase(FramePhase phase);
inline bool inFrame() { return framePhase() != FramePhase::Outside; }

// Tells the listener, if any.
void tapOutsideEvent(OutsideEvent event);

}  // namespace qe
