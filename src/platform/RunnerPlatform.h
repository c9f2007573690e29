#pragma once
// What differs between the places the game runs, one file each (as raylib
// keeps its rcore_* files): RunnerWindow.cpp a desktop window with the
// real frame time, RunnerHeadless.cpp an off-screen surface with a fixed
// time step, RunnerBrowser.cpp a page's canvas whose frames the browser
// calls. The Runner keeps what is the same everywhere: the input, touches
// and controllers, the body of a frame, the screenshot.

#include <SDL.h>

#include <functional>
#include <memory>

namespace qe {

struct RunnerOptions;

// Where the window is and how big, in screen coordinates.
struct WindowPlacement {
    static constexpr int kCentred = static_cast<int>(SDL_WINDOWPOS_CENTERED);
    static constexpr int kMinWidth = 240;
    static constexpr int kMinHeight = 160;
    int width = 960;
    int height = 640;
    int x = kCentred;
    int y = kCentred;
    bool fullscreen = false;
};

// What the platform's loop calls: a frame (false when the run is over),
// the end of the run (its exit code), and an event that comes from outside
// the event queue and cannot wait for the next frame.
struct RunnerLoop {
    std::function<bool()> frame;
    std::function<int()> finish;
    std::function<void(const SDL_Event&)> handleEvent;
};

class RunnerPlatform {
public:
    virtual ~RunnerPlatform() = default;

    // What the frames are drawn with, made once; nullptr, with one line on
    // standard error, when there is nothing to show them on.
    virtual SDL_Renderer* open() = 0;
    // The window, where there is one.
    virtual SDL_Window* window() const { return nullptr; }
    // Runs the frames until one says the run is over, then returns the
    // run's exit code (a loop the browser calls never returns).
    virtual int loop(const RunnerLoop& loop);
    // The time the coming frame steps by, in seconds.
    virtual float frameTime() = 0;
    // Shows the frame just drawn.
    virtual void present() {}
    // Waits out what is left of a frame of this many seconds.
    virtual void pace(double frameInterval) {}
    // Once the first frame is shown: what it did not need.
    virtual void afterFirstFrame() {}

    // The window moved (to x, y; framesRun frames so far) or changed size.
    virtual void windowMoved(int x, int y, long long framesRun) {}
    virtual void windowResized() {}
    virtual void toggleFullscreen() {}
    virtual void showCursor(bool visible) {}
    // The last size and position the window had while it was neither
    // fullscreen nor maximised, and whether it is fullscreen now.
    virtual WindowPlacement placement() const = 0;
};

std::unique_ptr<RunnerPlatform> makeWindowPlatform(const RunnerOptions& options);
std::unique_ptr<RunnerPlatform> makeHeadlessPlatform(const RunnerOptions& options);
// In the browser's build only.
std::unique_ptr<RunnerPlatform> makeBrowserPlatform(const RunnerOptions& options);

}  // namespace qe
