#include "platform/Runner.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "engine/AudioPlayer.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/MainThread.h"
#include "engine/Resources.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "engine/sdl/NativeSdl.h"
#include "platform/ProcessClock.h"
#include "platform/StopSignals.h"

namespace qe {

namespace {

void logRenderer(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0) return;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    logPrint(LogPriority::Info, kDefaultLogTag, "Renderer %s (%s%s%s), output %d x %d", info.name,
             (info.flags & SDL_RENDERER_SOFTWARE) ? "software" : "accelerated",
             (info.flags & SDL_RENDERER_PRESENTVSYNC) ? ", vsync" : "",
             (info.flags & SDL_RENDERER_TARGETTEXTURE) ? ", target textures" : "", w, h);
}

}  // namespace

namespace {

Key toKey(SDL_Keycode code) {
    switch (code) {
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_AC_BACK: return Key::Back;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Enter;
        case SDLK_SPACE: return Key::Space;
        case SDLK_p: return Key::P;
        case SDLK_a: return Key::A;
        case SDLK_d: return Key::D;
        case SDLK_w: return Key::W;
        case SDLK_s: return Key::S;
        default: return Key::Unknown;
    }
}

PadButton toPadButton(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return PadButton::South;
        case SDL_CONTROLLER_BUTTON_B: return PadButton::East;
        case SDL_CONTROLLER_BUTTON_X: return PadButton::West;
        case SDL_CONTROLLER_BUTTON_Y: return PadButton::North;
        case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DpadRight;
        default: return PadButton::Count;
    }
}

// The stick counts as pushed past half way and as let go below a third:
// the gap keeps a stick held near the edge from chattering.
constexpr int kStickPress = 16384;
constexpr int kStickRelease = 10000;

// The share of the smooth scale a whole-number scale must keep to be used.
constexpr float kIntegerScaleFit = 0.875f;

}  // namespace

int RunnerPlatform::loop(const RunnerLoop& loop) {
    while (loop.frame()) {
    }
    return loop.finish();
}

Runner::Runner(RunnerOptions options, std::unique_ptr<RunnerPlatform> platform)
    : m_options(std::move(options)), m_pPlatform(std::move(platform)) {
    if (!m_pPlatform)
        m_pPlatform = m_options.headless ? makeHeadlessPlatform(m_options) : makeWindowPlatform(m_options);
}

Runner::~Runner() {
    for (auto& [id, controller] : m_controllers)
        if (controller.pad) SDL_GameControllerClose(controller.pad);
    m_controllers.clear();
    // A runner never opened (tests feeding it events) leaves the stage alone.
    if (m_pRenderer) {
        // Nothing more will be delivered: let go of what loads in flight were
        // bringing, and of the sounds.
        TextureCache::inst()->cancelAsyncLoads();
        discardMainThreadTasks();
        AudioPlayer::inst()->close();
        Director::inst()->setRenderer(nullptr);
        m_pRenderer.reset();
        setTextureRenderer(nullptr);
    }
    m_pPlatform.reset();
}

bool Runner::displayAvailable() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool real = driver && SDL_strcmp(driver, "dummy") != 0 && SDL_strcmp(driver, "offscreen") != 0;
    if (!real) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return real;
}

std::vector<SDL_Rect> Runner::displayBounds() {
    std::vector<SDL_Rect> displays;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return displays;
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(i, &bounds) == 0) displays.push_back(bounds);
    }
    // Left running: the window opened next needs it, and starting the
    // video driver again cost more than a frame.
    return displays;
}

bool Runner::presentWaitsForVsync(Uint32 rendererFlags) {
    // SDL's software renderer names vsync when asked for it, but its
    // present is a copy to the window that never waits: left unpaced, the
    // loop ran at hundreds of frames a second.
    return (rendererFlags & SDL_RENDERER_PRESENTVSYNC) != 0 && (rendererFlags & SDL_RENDERER_SOFTWARE) == 0;
}

bool Runner::integerScalingFits(int outputWidth, int outputHeight) {
    const float scale = std::min(outputWidth / 480.0f, outputHeight / 320.0f);
    if (scale < 1.0f) return false;
    return std::floor(scale) / scale >= kIntegerScaleFit;
}

SDL_Surface* Runner::loadIcon(const std::string& name) {
    const std::string path = Resources::inst().fullPath(name);
    SDL_Surface* icon = sdl(TextureCache::inst()->takeDecodedAhead(name));
    if (!icon && !path.empty()) icon = IMG_Load(path.c_str());
    if (!icon)
        logPrint(LogPriority::Warn, kDefaultLogTag, "Window icon %s %s", name.c_str(),
                 path.empty() ? "not found" : "could not be read");
    return icon;
}

bool Runner::open() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers come as fingers only
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "quovana: cannot start SDL: %s\n", SDL_GetError());
        return false;
    }
    m_pSdlRenderer = m_pPlatform->open();
    if (!m_pSdlRenderer) {
        std::fprintf(stderr, "quovana: cannot create a renderer: %s\n", SDL_GetError());
        return false;
    }
    logRenderer(m_pSdlRenderer);
    // A session that ends through the window (Windows's log-off) stops the
    // game as a terminate does, there and then.
    catchSessionEnd(window(), [this] {
        logPrint(LogPriority::Info, kDefaultLogTag, "Stopping: the session is ending");
        quit();
    });
    IMG_Init(IMG_INIT_PNG);
    setTextureRenderer(native(m_pSdlRenderer));
    m_pRenderer = std::make_unique<Renderer>(m_pSdlRenderer);
    m_pRenderer->setLogicalSize({480.0f, 320.0f});
    Director::inst()->setRenderer(m_pRenderer.get());
    if (!m_options.audioAfterFirstFrame) AudioPlayer::inst()->open();
    return true;
}

void Runner::afterFirstFrame() {
    m_bFirstFrameShown = true;
    // Controllers are optional: without the subsystem the keyboard and
    // mouse still play. Those already plugged in come as device events.
    if (window() && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        logPrint(LogPriority::Info, kDefaultLogTag, "No game controllers: %s", SDL_GetError());
    m_pPlatform->afterFirstFrame();
    if (m_options.audioAfterFirstFrame) AudioPlayer::inst()->open();
}

void Runner::quit() {
    if (onQuit) onQuit();
    m_bStop = true;
}

void Runner::toggleFullscreen() { m_pPlatform->toggleFullscreen(); }

void Runner::setCursorVisible(bool visible) {
    if (visible == m_bCursorVisible) return;
    m_bCursorVisible = visible;
    m_pPlatform->showCursor(visible);
}

void Runner::openController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        logPrint(LogPriority::Warn, kDefaultLogTag, "Cannot open game controller %d: %s", deviceIndex, SDL_GetError());
        return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    if (m_controllers.count(id)) {
        SDL_GameControllerClose(pad);  // already open: the reference SDL just gave is not needed
        return;
    }
    m_controllers[id].pad = pad;
    const char* name = SDL_GameControllerName(pad);
    logPrint(LogPriority::Info, kDefaultLogTag, "Game controller connected: %s", name ? name : "(no name)");
}

void Runner::closeController(SDL_JoystickID id) {
    auto it = m_controllers.find(id);
    if (it == m_controllers.end()) return;
    // Whatever it held is let go, so nothing stays pressed.
    for (size_t b = 0; b < it->second.held.size(); ++b)
        if (it->second.held[b]) setPadButton(it->second, static_cast<PadButton>(b), false);
    if (it->second.pad) SDL_GameControllerClose(it->second.pad);
    m_controllers.erase(it);
    logPrint(LogPriority::Info, kDefaultLogTag, "Game controller disconnected");
}

void Runner::setPadButton(Controller& controller, PadButton button, bool down) {
    const auto index = static_cast<size_t>(button);
    if (index >= controller.held.size() || controller.held[index] == down) return;
    controller.held[index] = down;
    int& holding = m_padHeld[index];
    holding += down ? 1 : -1;
    // Only the first press and the last release are news.
    if (down ? holding == 1 : holding == 0) {
        if (onPadButton) onPadButton(button, down);
    }
}

Point Runner::windowToPoints(float x, float y) const {
    if (!m_pRenderer) return {x, y};
    float px = x, py = y;
    if (SDL_Window* window = m_pPlatform->window()) {
        int ww = 0, wh = 0, ow = 0, oh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GetRendererOutputSize(m_pSdlRenderer, &ow, &oh);
        if (ww > 0 && wh > 0) {
            px = x * static_cast<float>(ow) / static_cast<float>(ww);
            py = y * static_cast<float>(oh) / static_cast<float>(wh);
        }
    }
    return m_pRenderer->fromPixels(px, py);
}

void Runner::injectTouch(TouchPhase phase, int id, Point windowPoint) {
    flushTouches();  // the window's fingers came first
    Touch* touch = nullptr;
    if (id == 0) {
        touch = &m_mouseTouch;
    } else {
        touch = &m_fingers[static_cast<SDL_FingerID>(-id)];  // injected ids apart from real fingers
    }
    if (phase == TouchPhase::Began) {
        touch->id = id;
        touch->startLocation = touch->previousLocation = touch->location = windowPoint;
    } else {
        touch->previousLocation = touch->location;
        touch->location = windowPoint;
    }
    TouchSet set;
    set.add(touch);
    Director::inst()->touchDispatcher().dispatch(phase, set);
}

void Runner::setBackground(bool background) {
    if (background == m_bInBackground) return;
    m_bInBackground = background;
    Application* app = Application::shared();
    if (!app) return;
    if (background)
        app->applicationDidEnterBackground();
    else
        app->applicationWillEnterForeground();
}

void Runner::flushTouches() {
    if (m_fingerSet.empty()) return;
    if (logLevel() <= LogPriority::Debug) {
        static const char* const kPhases[] = {"began", "moved", "ended", "cancelled"};
        char ids[64] = "";
        size_t used = 0;
        for (const Touch* touch : m_fingerSet)
            if (used < sizeof ids)
                used += static_cast<size_t>(std::snprintf(ids + used, sizeof ids - used, " %d", touch->id));
        logPrint(LogPriority::Debug, kDefaultLogTag, "Touches %s: %d (ids%s)",
                 kPhases[static_cast<int>(m_eFingerPhase)], m_fingerSet.size(), ids);
    }
    // Cleared first: a touch that a handler feeds in starts a set of its own.
    const TouchSet set = m_fingerSet;
    const TouchPhase phase = m_eFingerPhase;
    m_fingerSet.clear();
    Director::inst()->touchDispatcher().dispatch(phase, set);
    for (SDL_FingerID finger : m_vLiftedFingers) m_fingers.erase(finger);
    m_vLiftedFingers.clear();
}

void Runner::handleEvent(const SDL_Event& event) {
    // A touch set goes on before other input, in order. What SDL makes from
    // the fingers themselves (a mouse of the first, gestures) comes between
    // a set's fingers and does not end the set.
    const bool fromFingers = event.type == SDL_FINGERDOWN || event.type == SDL_FINGERMOTION ||
                             event.type == SDL_FINGERUP || event.type == SDL_MULTIGESTURE ||
                             event.type == SDL_DOLLARGESTURE || event.type == SDL_DOLLARRECORD ||
                             ((event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) &&
                              event.button.which == SDL_TOUCH_MOUSEID) ||
                             (event.type == SDL_MOUSEMOTION && event.motion.which == SDL_TOUCH_MOUSEID);
    if (!fromFingers) flushTouches();
    switch (event.type) {
        case SDL_QUIT: quit(); break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED: setBackground(true); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED: setBackground(false); break;
                case SDL_WINDOWEVENT_MOVED:
                    m_pPlatform->windowMoved(event.window.data1, event.window.data2, m_iFrames);
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED: m_pPlatform->windowResized(); break;
                default: break;
            }
            break;
        case SDL_CONTROLLERDEVICEADDED: openController(event.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: closeController(event.cdevice.which); break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            auto it = m_controllers.find(event.cbutton.which);
            const PadButton button = toPadButton(event.cbutton.button);
            if (it != m_controllers.end() && button != PadButton::Count)
                setPadButton(it->second, button, event.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            auto it = m_controllers.find(event.caxis.which);
            if (it == m_controllers.end()) break;
            PadButton minus, plus;
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                minus = PadButton::StickLeft;
                plus = PadButton::StickRight;
            } else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                minus = PadButton::StickUp;  // SDL's y grows downwards
                plus = PadButton::StickDown;
            } else {
                break;
            }
            const int value = event.caxis.value;
            Controller& controller = it->second;
            for (const auto& [button, sign] : {std::pair{minus, -1}, std::pair{plus, 1}}) {
                const int push = value * sign;
                const bool held = controller.held[static_cast<size_t>(button)];
                if (!held && push >= kStickPress) setPadButton(controller, button, true);
                if (held && push < kStickRelease) setPadButton(controller, button, false);
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = event.type == SDL_KEYDOWN;
            const SDL_Keycode code = event.key.keysym.sym;
            if (down && !event.key.repeat &&
                (code == SDLK_F11 || (code == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT)))) {
                toggleFullscreen();
                break;
            }
            // Ctrl+Q quits from any screen, as closing the window does.
            if (code == SDLK_q && (event.key.keysym.mod & KMOD_CTRL)) {
                if (down && !event.key.repeat) quit();
                break;
            }
            if (onKey && !event.key.repeat) onKey(toKey(code), down);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
                if (onPointerDown) onPointerDown();
                m_bMouseDown = true;
                injectTouch(TouchPhase::Began, 0,
                            windowToPoints(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            }
            break;
        case SDL_MOUSEMOTION:
            if (m_bMouseDown && event.motion.which != SDL_TOUCH_MOUSEID)
                injectTouch(TouchPhase::Moved, 0,
                            windowToPoints(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (m_bMouseDown && event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
                m_bMouseDown = false;
                injectTouch(TouchPhase::Ended, 0,
                            windowToPoints(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (!m_pRenderer) break;
            const TouchPhase phase = event.type == SDL_FINGERDOWN ? TouchPhase::Began
                                     : event.type == SDL_FINGERUP ? TouchPhase::Ended
                                                                  : TouchPhase::Moved;
            // Fingers that change together between two frames (a browser's
            // touch event carries several) reach the game as one set, as a
            // phone's do: a set ends at another phase, at a finger seen twice
            // and at any input that is not a finger.
            if (phase != m_eFingerPhase) flushTouches();
            int ow = 0, oh = 0;
            SDL_GetRendererOutputSize(m_pSdlRenderer, &ow, &oh);
            const Point at = m_pRenderer->fromPixels(event.tfinger.x * ow, event.tfinger.y * oh);
            auto it = m_fingers.find(event.tfinger.fingerId);
            Touch* touch = nullptr;
            if (phase == TouchPhase::Began) {
                if (it != m_fingers.end()) break;  // already down
                if (onPointerDown) onPointerDown();
                // Ids 1 and up, the smallest free one; the mouse is 0.
                int id = 1;
                for (bool taken = true; taken; ++id) {
                    taken = false;
                    for (const auto& [finger, held] : m_fingers)
                        if (held.id == id) taken = true;
                    if (!taken) break;
                }
                touch = &m_fingers[event.tfinger.fingerId];
                touch->id = id;
                touch->startLocation = touch->previousLocation = touch->location = at;
            } else {
                if (it == m_fingers.end()) break;
                touch = &it->second;
                // A finger twice in one set would lose its first step.
                if (std::find(m_fingerSet.begin(), m_fingerSet.end(), touch) != m_fingerSet.end()) flushTouches();
                touch->previousLocation = touch->location;
                touch->location = at;
            }
            if (m_fingerSet.size() == TouchSet::kMaxTouches) flushTouches();
            m_fingerSet.add(touch);
            m_eFingerPhase = phase;
            if (phase == TouchPhase::Ended) m_vLiftedFingers.push_back(event.tfinger.fingerId);
            break;
        }
        default: break;
    }
}

bool Runner::saveScreenshot(const std::string& path) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_pSdlRenderer, &w, &h);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!shot) return false;
    bool ok = SDL_RenderReadPixels(m_pSdlRenderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) == 0;
    // The picture is opaque whatever the blending left in alpha.
    if (ok) {
        auto* pixels = static_cast<Uint8*>(shot->pixels);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) pixels[y * shot->pitch + x * 4 + 3] = 255;
        ok = IMG_SavePNG(shot, path.c_str()) == 0;
    }
    if (!ok)
        logPrint(LogPriority::Error, kDefaultLogTag, "Cannot write screenshot %s: %s", path.c_str(), SDL_GetError());
    SDL_FreeSurface(shot);
    return ok;
}

int Runner::run(const std::function<bool()>& launch) {
    catchStopSignals();
    if (!launch()) return 1;
    m_loop = LoopState{};
    RunnerLoop loop;
    loop.frame = [this] { return frame(); };
    loop.finish = [this] { return finish(); };
    loop.handleEvent = [this](const SDL_Event& event) { handleEvent(event); };
    return m_pPlatform->loop(loop);
}

bool Runner::frame() {
    Director* director = Director::inst();
    if (m_bStop || director->hasEnded()) return false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
    flushTouches();
    if (const int signal = stopSignal()) {
        logPrint(LogPriority::Info, kDefaultLogTag, "Stopping on signal %d", signal);
        quit();
    }
    if (m_bStop) return false;

    // A headless run goes by the fixed step on every platform (the page's
    // too, whose own frame time is the clock's): the same run every time.
    float dt = m_pPlatform->frameTime();
    if (m_options.headless) dt = headlessDt ? headlessDt() : m_options.fixedDt;
    if (!m_options.headless && m_options.windowFixedStep) dt = m_options.fixedDt;
    if (beforeFrame) beforeFrame(dt);

    const long long frame = m_loop.frame;
    const bool lastFrame = m_options.frames >= 0 && frame + 1 >= m_options.frames;
    const bool draw =
        !m_options.headless || lastFrame || m_options.renderEvery <= 1 || frame % m_options.renderEvery == 0;
    if (m_pPlatform->window()) {
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(m_pSdlRenderer, &ow, &oh);
        m_pRenderer->setIntegerScaling(integerScalingFits(ow, oh));
    }
    director->setRenderer(draw ? m_pRenderer.get() : nullptr);
    if (runFrame)
        runFrame(dt);
    else
        director->mainLoop(dt);
    director->setRenderer(m_pRenderer.get());
    ++m_loop.frame;
    m_iFrames = m_loop.frame;

    if (lastFrame && !m_options.screenshotPath.empty()) {
        m_loop.shot = true;
        m_loop.shotSaved = saveScreenshot(m_options.screenshotPath);
    }
    m_pPlatform->present();
    m_memoryLog.frame();
    if (draw && m_pRenderer && !m_bFirstFrameLogged) {
        m_bFirstFrameLogged = true;
        logPrint(LogPriority::Info, kDefaultLogTag, "First frame drawn %.1f ms after start",
                 millisecondsSinceProcessStart());
    }
    // The last frame needs nothing more.
    if (m_pRenderer && !m_bFirstFrameShown && !lastFrame) afterFirstFrame();
    // Nothing follows the last frame.
    if (!lastFrame) m_pPlatform->pace(director->animationInterval());
    return !lastFrame;
}

int Runner::finish() {
    // Stopped before the last frame (window closed, the bot done, a signal):
    // the picture is of the scene as it stands now.
    if (!m_options.screenshotPath.empty() && !m_loop.shot) {
        Director::inst()->drawScene();
        m_loop.shotSaved = saveScreenshot(m_options.screenshotPath);
    }
    // A picture asked for and not written is a failed run.
    return m_options.screenshotPath.empty() || m_loop.shotSaved ? 0 : 1;
}

}  // namespace qe
