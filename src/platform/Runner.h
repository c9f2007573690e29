#pragma once
// The frame loop, on one of the platforms of RunnerPlatform.h (a window, a
// headless run, the browser's page). Turns the mouse and fingers into touch
// sets, focus changes into background and foreground, keys into key events
// and game-controller buttons (hot-plugged) into button events.

#include <SDL.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Touch.h"
#include "platform/MemoryLog.h"
#include "platform/Renderer.h"
#include "platform/RunnerPlatform.h"

namespace qe {

// A game controller's buttons by place (south is A on most pads). The left
// stick pushed past its dead zone counts as four buttons of its own.
enum class PadButton {
    South,
    East,
    West,
    North,
    Start,
    Back,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    StickUp,
    StickDown,
    StickLeft,
    StickRight,
    Count
};

struct RunnerOptions {
    bool headless = false;
    int windowWidth = 960;  // pixels; the 480 x 320 view scales to fit
    int windowHeight = 640;
    int windowX = WindowPlacement::kCentred;
    int windowY = WindowPlacement::kCentred;
    bool fullscreen = false;
    float fixedDt = 1.0f / 60.0f;  // headless time step, seconds
    bool windowFixedStep = false;  // a window's game goes by fixedDt too, not by the clock
    long long frames = -1;         // stop after this many frames (-1: never)
    std::string screenshotPath;    // PNG of the last frame
    int renderEvery = 1;           // headless: draw only every Nth frame
    std::string windowIcon;        // asset name of the window's icon ("": none)
    // Open the audio device once the first frame is shown, not before it
    // (a first screen that plays nothing: the picture comes sooner).
    bool audioAfterFirstFrame = false;
};

class Runner {
public:
    // Longest frame time a window passes on: a stall longer than this
    // (window dragged, machine busy) does not throw the physics.
    static constexpr float kMaxFrameTime = 0.1f;

    // On the platform given, or else a window or a headless run as the
    // options say.
    explicit Runner(RunnerOptions options, std::unique_ptr<RunnerPlatform> platform = nullptr);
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
    // Controller buttons: down when the first controller presses one, up
    // when the last lets go (a controller unplugged lets go of its own).
    std::function<void(PadButton button, bool down)> onPadButton;
    // A mouse button or a finger went down on the window (before its touch
    // is dispatched).
    std::function<void()> onPointerDown;
    std::function<void()> onQuit;
    // Runs before every frame with the dt it will get (autoplay hooks).
    std::function<void(float dt)> beforeFrame;
    // Runs each frame in place of the director's own loop (a replay drives
    // the frames itself); the renderer is set as for any frame.
    std::function<void(float dt)> runFrame;
    // Headless: the time step of each frame in place of the fixed one.
    std::function<float()> headlessDt;

    // Feeds input as if it came from the window (tests, autoplay).
    void injectTouch(TouchPhase phase, int id, Point windowPoint);
    // Handles one event as the frame loop does (tests push made-up ones).
    // Finger events are gathered into sets (the fingers that change
    // together between two frames); other input, or flushTouches(), hands a
    // set on.
    void handleEvent(const SDL_Event& event);
    // Dispatches the gathered fingers as one set (the frame loop does it
    // once the events are polled).
    void flushTouches();
    void requestStop() { m_bStop = true; }
    bool stopRequested() const { return m_bStop; }
    // Ends the run as closing the window does: onQuit first (the game
    // flushes what it keeps), then the loop stops.
    void quit();

    bool saveScreenshot(const std::string& path);
    Renderer* renderer() const { return m_pRenderer.get(); }
    SDL_Window* window() const { return m_pPlatform->window(); }
    void toggleFullscreen();
    // Shows or hides the mouse pointer over the window (without a window
    // only the wish is kept).
    void setCursorVisible(bool visible);
    bool cursorVisible() const { return m_bCursorVisible; }
    // The last size and position the window had while it was neither
    // fullscreen nor maximised, and whether it is fullscreen now.
    WindowPlacement placement() const { return m_pPlatform->placement(); }
    int controllerCount() const { return static_cast<int>(m_controllers.size()); }

    static bool displayAvailable();
    // The bounds of every display (empty without a video driver).
    static std::vector<SDL_Rect> displayBounds();
    // An image asset as a window icon (the caller frees it); nullptr, with
    // a warning, when it is missing or cannot be read.
    static SDL_Surface* loadIcon(const std::string& name);
    // Whole-number scaling for this output size: when the largest whole
    // scale still fills most of the output (a sharper picture for a thin
    // border); otherwise the view scales smoothly to fill it.
    static bool integerScalingFits(int outputWidth, int outputHeight);
    // Whether a renderer with these flags (SDL_RendererInfo) paces the loop
    // itself; otherwise the loop sleeps out each frame.
    static bool presentWaitsForVsync(Uint32 rendererFlags);

private:
    struct Controller {
        SDL_GameController* pad = nullptr;
        std::array<bool, static_cast<size_t>(PadButton::Count)> held{};
    };
    // One pass of the frame loop; false when the run is over.
    bool frame();
    // What the first frame does not need, brought up after it is shown:
    // game controllers, the window's icon and (if asked to wait) the audio
    // device.
    void afterFirstFrame();
    // After the last frame: the screenshot if still due; the exit code.
    int finish();
    Point windowToPoints(float x, float y) const;
    void setBackground(bool background);
    void openController(int deviceIndex);
    void closeController(SDL_JoystickID id);
    void setPadButton(Controller& controller, PadButton button, bool down);

    RunnerOptions m_options;
    std::unique_ptr<RunnerPlatform> m_pPlatform;
    SDL_Renderer* m_pSdlRenderer = nullptr;  // the platform's
    std::unique_ptr<Renderer> m_pRenderer;
    bool m_bStop = false;
    bool m_bInBackground = false;
    bool m_bMouseDown = false;
    bool m_bCursorVisible = true;
    std::map<SDL_FingerID, Touch> m_fingers;
    // The set being gathered, its phase, and the fingers to forget once it
    // has ended.
    TouchSet m_fingerSet;
    TouchPhase m_eFingerPhase = TouchPhase::Began;
    std::vector<SDL_FingerID> m_vLiftedFingers;
    Touch m_mouseTouch;
    std::map<SDL_JoystickID, Controller> m_controllers;
    std::array<int, static_cast<size_t>(PadButton::Count)> m_padHeld{};  // controllers holding each
    struct LoopState {
        long long frame = 0;
        bool shot = false;  // tried already
        bool shotSaved = false;
    };
    LoopState m_loop;
    long long m_iFrames = 0;
    bool m_bFirstFrameLogged = false;
    MemoryLog m_memoryLog;  // QUOVANA_MEMORY_LOG: a memory line every few seconds
    bool m_bFirstFrameShown = false;
};

}  // namespace qe
