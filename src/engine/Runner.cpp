/*
 * Connects SDL to the engine: open() makes the window or off-screen surface and the renderer that
 * textures and the director share, and run() then drives the frames. Each pass polls events, works
 * out a time step, lets the director run one loop and presents the result when there is a window.
 * Mouse, fingers and injected input all end as touch sets for the director's dispatcher, in points
 * rather than pixels. open() must have succeeded before run(), injected finger positions aside,
 * since the loop and the coordinate conversion use the renderers it makes.
 */
#include "engine/Runner.h"

#include <SDL_image.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "engine/AudioPlayer.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/MainThread.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

namespace qe {

namespace {

// SIGINT and SIGTERM end the loop like closing the window, so the stored
// settings are flushed on the way out.
volatile std::sig_atomic_t s_iStopSignal = 0;
// Only stores the number, as very little else is allowed inside a signal handler; run() checks it
// once per frame.
extern "C" void onStopSignal(int signal) { s_iStopSignal = signal; }

// Keys not listed become Unknown and are still passed to onKey, so the handler has to expect that
// value.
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

}  // namespace

Runner::Runner(RunnerOptions options) : m_options(std::move(options)) {}

Runner::~Runner() {
    // Nothing more will be delivered: let go of what loads in flight were
    // bringing, and of the sounds.
    TextureCache::inst()->cancelAsyncLoads();
    discardMainThreadTasks();
    AudioPlayer::inst()->close();
    // The director and the texture code lose their pointers before SDL destroys the renderer
    // behind them. The null checks below let this also run after an open() that failed halfway.
    Director::inst()->setRenderer(nullptr);
    m_pRenderer.reset();
    setTextureRenderer(nullptr);
    if (m_pSdlRenderer) SDL_DestroyRenderer(m_pSdlRenderer);
    // The software renderer draws into this surface, so the surface has to outlive it.
    if (m_pSurface) SDL_FreeSurface(m_pSurface);
    if (m_pWindow) SDL_DestroyWindow(m_pWindow);
}

// SDL can start video on its "dummy" and "offscreen" drivers, which show nothing, so a successful
// start is not enough. On true the video subsystem stays initialised, and open() relies on that to
// create its window; on false it is shut down again.
bool Runner::displayAvailable() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool real = driver && SDL_strcmp(driver, "dummy") != 0 && SDL_strcmp(driver, "offscreen") != 0;
    if (!real) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return real;
}

bool Runner::open() {
    // SDL reads this hint when a texture is created, so it is set before there are any.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers come as fingers only
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "quovana: cannot start SDL: %s\n", SDL_GetError());
        return false;
    }
    if (m_options.headless) {
        m_pSurface = SDL_CreateRGBSurfaceWithFormat(0, m_options.windowWidth, m_options.windowHeight, 32,
                                                    SDL_PIXELFORMAT_RGBA32);
        m_pSdlRenderer = m_pSurface ? SDL_CreateSoftwareRenderer(m_pSurface) : nullptr;
    } else {
        if (!displayAvailable()) {
            std::fprintf(stderr,
                         "quovana: there is no display to open a window on; run with --headless "
                         "(for example: quovana --headless --frames 600 --screenshot shot.png)\n");
            return false;
        }
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (m_options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        m_pWindow = SDL_CreateWindow("Quovana", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, m_options.windowWidth,
                                     m_options.windowHeight, flags);
        if (m_pWindow) {
            SDL_SetWindowMinimumSize(m_pWindow, 240, 160);
            // Accelerated drawing with vsync is preferred; the software fallback asks for no
            // vsync, and run() then paces the frames itself.
            m_pSdlRenderer = SDL_CreateRenderer(m_pWindow, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
            if (!m_pSdlRenderer) m_pSdlRenderer = SDL_CreateRenderer(m_pWindow, -1, SDL_RENDERER_SOFTWARE);
        }
    }
    // Catches a failed surface, window or renderer alike. Whatever was already made stays in the
    // members for the destructor to free.
    if (!m_pSdlRenderer) {
        std::fprintf(stderr, "quovana: cannot create a renderer: %s\n", SDL_GetError());
        return false;
    }
    IMG_Init(IMG_INIT_PNG);
    setTextureRenderer(m_pSdlRenderer);
    m_pRenderer = std::make_unique<Renderer>(m_pSdlRenderer);
    m_pRenderer->setLogicalSize({480.0f, 320.0f});
    Director::inst()->setRenderer(m_pRenderer.get());
    AudioPlayer::inst()->open();
    return true;
}

void Runner::toggleFullscreen() {
    if (!m_pWindow) return;
    const bool full = (SDL_GetWindowFlags(m_pWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(m_pWindow, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// Mouse events come in window units, but the renderer works in output pixels, and these differ on
// high-density displays: with a 960 wide window and a 1920 wide output, x = 100 becomes 200.
// Without a window the position is already in pixels.
Point Runner::windowToPoints(float x, float y) const {
    float px = x, py = y;
    if (m_pWindow) {
        int ww = 0, wh = 0, ow = 0, oh = 0;
        SDL_GetWindowSize(m_pWindow, &ww, &wh);
        SDL_GetRendererOutputSize(m_pSdlRenderer, &ow, &oh);
        if (ww > 0 && wh > 0) {
            px = x * static_cast<float>(ow) / static_cast<float>(ww);
            py = y * static_cast<float>(oh) / static_cast<float>(wh);
        }
    }
    return m_pRenderer->fromPixels(px, py);
}

// A touch keeps the same Touch object from Began to Ended, so its start and previous locations
// carry over between calls. The position is already in points, as windowToPoints returns it.
void Runner::injectTouch(TouchPhase phase, int id, Point windowPoint) {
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
    // Minimising can bring both a focus loss and a minimise event; the application hears of the
    // change once.
    if (background == m_bInBackground) return;
    m_bInBackground = background;
    Application* app = Application::shared();
    if (!app) return;
    if (background)
        app->applicationDidEnterBackground();
    else
        app->applicationWillEnterForeground();
}

void Runner::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            if (onQuit) onQuit();
            m_bStop = true;
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED: setBackground(true); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED: setBackground(false); break;
                default: break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = event.type == SDL_KEYDOWN;
            const SDL_Keycode code = event.key.keysym.sym;
            // The shortcut is used up here and does not reach onKey. Ignoring repeats keeps a held
            // key from flipping the mode back and forth.
            if (down && !event.key.repeat &&
                (code == SDLK_F11 || (code == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT)))) {
                toggleFullscreen();
                break;
            }
            if (onKey && !event.key.repeat) onKey(toKey(code), down);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
                m_bMouseDown = true;
                injectTouch(TouchPhase::Began, 0, windowToPoints(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            }
            break;
        case SDL_MOUSEMOTION:
            // Motion counts only while the left button is held, as a finger has no hover.
            if (m_bMouseDown && event.motion.which != SDL_TOUCH_MOUSEID)
                injectTouch(TouchPhase::Moved, 0, windowToPoints(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (m_bMouseDown && event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
                m_bMouseDown = false;
                injectTouch(TouchPhase::Ended, 0, windowToPoints(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int ow = 0, oh = 0;
            SDL_GetRendererOutputSize(m_pSdlRenderer, &ow, &oh);
            // SDL gives finger positions as fractions of the window, from 0 to 1, so they are
            // scaled by the output size directly: 0.5 on a 960 wide output is pixel 480.
            const Point at = m_pRenderer->fromPixels(event.tfinger.x * ow, event.tfinger.y * oh);
            auto it = m_fingers.find(event.tfinger.fingerId);
            if (event.type == SDL_FINGERDOWN) {
                // Ids 1 and up; the mouse is 0.
                int id = 1;
                // Finds the lowest id no current finger uses. With ids 1 and 3 held, the first
                // pass finds 1 taken, the second finds 2 free and breaks before the increment.
                for (bool taken = true; taken; ++id) {
                    taken = false;
                    for (const auto& [finger, touch] : m_fingers)
                        if (touch.id == id) taken = true;
                    if (!taken) break;
                }
                Touch& touch = m_fingers[event.tfinger.fingerId];
                touch.id = id;
                touch.startLocation = touch.previousLocation = touch.location = at;
                TouchSet set;
                set.add(&touch);
                Director::inst()->touchDispatcher().dispatch(TouchPhase::Began, set);
            } else if (it != m_fingers.end()) {
                it->second.previousLocation = it->second.location;
                it->second.location = at;
                TouchSet set;
                set.add(&it->second);
                const bool up = event.type == SDL_FINGERUP;
                Director::inst()->touchDispatcher().dispatch(up ? TouchPhase::Ended : TouchPhase::Moved, set);
                // Erased only after the dispatch, because the set points at this map entry.
                if (up) m_fingers.erase(it);
            }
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
        // RGBA32 puts alpha in the fourth byte of each pixel on any byte order, hence the + 3.
        // Rows are stepped by pitch, which may be larger than w * 4.
        auto* pixels = static_cast<Uint8*>(shot->pixels);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) pixels[y * shot->pitch + x * 4 + 3] = 255;
        ok = IMG_SavePNG(shot, path.c_str()) == 0;
    }
    if (!ok) logPrint(LogPriority::Error, kDefaultLogTag, "Cannot write screenshot %s: %s", path.c_str(), SDL_GetError());
    SDL_FreeSurface(shot);
    return ok;
}

int Runner::run(const std::function<bool()>& launch) {
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
    if (!launch()) return 1;
    Director* director = Director::inst();
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    long long frame = 0;
    // Asks what the renderer really got, since the software fallback or the driver may not provide
    // the vsync requested.
    const bool vsync = m_pWindow && m_pSdlRenderer && [this] {
        SDL_RendererInfo info;
        return SDL_GetRendererInfo(m_pSdlRenderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
    }();
    while (!m_bStop && !director->hasEnded()) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) handleEvent(event);
        // From here a signal follows the same course as SDL_QUIT: onQuit first, then stop.
        if (s_iStopSignal) {
            logPrint(LogPriority::Info, kDefaultLogTag, "Stopping on signal %d", static_cast<int>(s_iStopSignal));
            if (onQuit) onQuit();
            m_bStop = true;
        }
        if (m_bStop) break;

        float dt = m_options.headless && headlessDt ? headlessDt() : m_options.fixedDt;
        if (!m_options.headless) {
            const Uint64 now = SDL_GetPerformanceCounter();
            // Measured from the previous frame's start and clamped: a stall of 0.25 s is passed on
            // as 0.1 s, and the rest is dropped rather than caught up later.
            dt = std::clamp(static_cast<float>(now - last) / static_cast<float>(frequency), 0.0f, kMaxFrameTime);
            last = now;
        }
        if (beforeFrame) beforeFrame(dt);

        // Frames count from 0, so with frames = 3 this holds at frame 2. A negative count never
        // sets it.
        const bool lastFrame = m_options.frames >= 0 && frame + 1 >= m_options.frames;
        // With renderEvery = 4 a headless run draws frames 0, 4, 8 and so on, and also the last
        // one, so that the screenshot shows the final state.
        const bool draw = !m_options.headless || lastFrame || m_options.renderEvery <= 1 ||
                          frame % m_options.renderEvery == 0;
        // The director runs its loop on every frame, but without a renderer on those not to be
        // drawn; it gets the renderer back right after.
        director->setRenderer(draw ? m_pRenderer.get() : nullptr);
        director->mainLoop(dt);
        director->setRenderer(m_pRenderer.get());
        ++frame;

        // Read before presenting, because SDL does not promise the back buffer's contents
        // afterwards.
        if (lastFrame && !m_options.screenshotPath.empty()) saveScreenshot(m_options.screenshotPath);
        if (m_pWindow) {
            SDL_RenderPresent(m_pSdlRenderer);
            if (!vsync) {
                // No vsync to pace us: sleep out the rest of the frame.
                const double spent = static_cast<double>(SDL_GetPerformanceCounter() - last) / frequency;
                // At an interval of 1/60 s with 10 ms spent, about 6.67 ms remain and SDL_Delay
                // gets 6, as the cast drops the fraction. A frame that ran over does not wait.
                const double wait = director->animationInterval() - spent;
                if (wait > 0.0) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
            }
        }
        if (lastFrame) break;
    }
    if (!m_options.screenshotPath.empty() && m_options.frames < 0) saveScreenshot(m_options.screenshotPath);
    return 0;
}

}  // namespace qe
