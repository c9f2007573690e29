#pragma once
// The desktop's frame loop: a resizable window with vsync and the real
// frame time, or a headless run on the software renderer with a fixed time
// step, as fast as it goes. Turns the mouse and fingers into touch sets,
// focus changes into background and foreground, and keys into key events.

#include <SDL.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/Application.h"
#include "engine/Renderer.h"
#include "engine/Touch.h"

namespace qe {

struct RunnerOptions {
    bool headless = false;
    int windowWidth = 960;   // pixels; the 480 x 320 view scales to fit
    int windowHeight = 640;
    bool fullscreen = false;
    float fixedDt = 1.0f / 60.0f;  // headless time step, seconds
    long long frames = -1;         // stop after this many frames (-1: never)
    std::string screenshotPath;    // PNG of the last frame
    int renderEvery = 1;           // headless: draw only every Nth frame
};

class Runner {
public:
    // Longest frame time a window passes on: a stall longer than this
    // (window dragged, machine busy) does not throw the physics.
    static constexpr float kMaxFrameTime = 0.1f;

    explicit Runner(RunnerOptions options);
    ~Runner();
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // Brings up video (window or off-screen surface) and audio. False with
    // one line on standard error when there is no way to show anything.
    bool open();
    // Calls launch (which makes and launches the application), then runs
    // frames until the director ends, the window closes or the frame count
    // is reached. Lifecycle events go to Application::shared(). Returns the
    // exit code.
    int run(const std::function<bool()>& launch);

    // Key events, and the window being closed (Escape etc. go to the key
    // handler first; the game decides).
    std::function<void(Key key, bool down)> onKey;
    std::function<void()> onQuit;
    // Runs before every frame with the dt it will get (autoplay hooks).
    std::function<void(float dt)> beforeFrame;
    // Headless: the time step of each frame in place of the fixed one.
    std::function<float()> headlessDt;

    // Feeds input as if it came from the window (tests, autoplay).
    void injectTouch(TouchPhase phase, int id, Point windowPoint);
    void requestStop() { m_bStop = true; }

    bool saveScreenshot(const std::string& path);
    Renderer* renderer() const { return m_pRenderer.get(); }
    SDL_Window* window() const { return m_pWindow; }
    void toggleFullscreen();

    static bool displayAvailable();

private:
    void handleEvent(const SDL_Event& event);
    Point windowToPoints(float x, float y) const;
    void setBackground(bool background);

    RunnerOptions m_options;
    SDL_Window* m_pWindow = nullptr;
    SDL_Surface* m_pSurface = nullptr;
    SDL_Renderer* m_pSdlRenderer = nullptr;
    std::unique_ptr<Renderer> m_pRenderer;
    bool m_bStop = false;
    bool m_bInBackground = false;
    bool m_bMouseDown = false;
    std::map<SDL_FingerID, Touch> m_fingers;
    Touch m_mouseTouch;
};

}  // namespace qe
