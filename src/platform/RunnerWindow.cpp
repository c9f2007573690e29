#include "platform/RunnerWindow.h"

#include <algorithm>

#include "engine/Log.h"
#include "platform/WindowManager.h"
#include "platform/WindowRenderer.h"

namespace qe {

namespace {

// Frames after the start in which the window manager's first move of the
// window counts as making room for its frame.
constexpr long long kFrameOffsetFrames = 30;

}  // namespace

std::unique_ptr<RunnerPlatform> makeWindowPlatform(const RunnerOptions& options) {
    return std::make_unique<WindowPlatform>(options);
}

WindowPlatform::WindowPlatform(const RunnerOptions& options) : m_options(options) {
    m_placement.width = m_options.windowWidth;
    m_placement.height = m_options.windowHeight;
    m_placement.x = m_options.windowX;
    m_placement.y = m_options.windowY;
    m_placement.fullscreen = m_options.fullscreen;
}

WindowPlatform::~WindowPlatform() {
    if (m_pRenderer) SDL_DestroyRenderer(m_pRenderer);
    if (m_pWindow) SDL_DestroyWindow(m_pWindow);
}

SDL_Renderer* WindowPlatform::open() {
    if (!Runner::displayAvailable()) {
        std::fprintf(stderr,
                     "quovana: there is no display to open a window on; run with --headless "
                     "(for example: quovana --headless --frames 600 --screenshot shot.png)\n");
        return nullptr;
    }
    // High-DPI: the renderer's output is in real pixels, so the 2x art
    // is drawn at full sharpness.
    // Hidden until it is fullscreen, if asked: how depends on the
    // window manager, and that is only known with a window.
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    m_pWindow = SDL_CreateWindow("Quovana", m_options.windowX, m_options.windowY, m_options.windowWidth,
                                 m_options.windowHeight, flags);
    if (!m_pWindow) return nullptr;
    SDL_SetWindowMinimumSize(m_pWindow, 240, 160);
    // Where SDL put it; a window manager may still move it to make
    // room for its frame (see windowMoved).
    SDL_GetWindowPosition(m_pWindow, &m_iCreatedX, &m_iCreatedY);
    m_bFrameOffsetOpen = !m_options.fullscreen;
    if (m_options.fullscreen) setFullscreen(true);
    SDL_ShowWindow(m_pWindow);
    m_pRenderer = createWindowRenderer(m_pWindow, WindowRendererChoice::Default, true);
    return m_pRenderer;
}

void WindowPlatform::startClock() {
    m_iFrequency = SDL_GetPerformanceFrequency();
    m_iLast = SDL_GetPerformanceCounter();
    m_bVsync = m_pRenderer && [this] {
        SDL_RendererInfo info;
        return SDL_GetRendererInfo(m_pRenderer, &info) == 0 && Runner::presentWaitsForVsync(info.flags);
    }();
}

int WindowPlatform::loop(const RunnerLoop& loop) {
    startClock();
    return RunnerPlatform::loop(loop);
}

float WindowPlatform::frameTime() {
    const Uint64 now = SDL_GetPerformanceCounter();
    const float dt =
        std::clamp(static_cast<float>(now - m_iLast) / static_cast<float>(m_iFrequency), 0.0f, Runner::kMaxFrameTime);
    m_iLast = now;
    return dt;
}

void WindowPlatform::present() {
    if (m_pRenderer) SDL_RenderPresent(m_pRenderer);
}

void WindowPlatform::pace(double frameInterval) {
    // No vsync to pace us: sleep out the rest of the frame.
    if (m_bVsync) return;
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - m_iLast) / m_iFrequency;
    const double wait = frameInterval - spent;
    if (wait > 0.0) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
}

void WindowPlatform::afterFirstFrame() {
    // The icon is only seen on the window's frame and in task lists.
    if (m_options.windowIcon.empty()) return;
    if (SDL_Surface* icon = Runner::loadIcon(m_options.windowIcon)) {
        SDL_SetWindowIcon(m_pWindow, icon);
        SDL_FreeSurface(icon);
    }
}

void WindowPlatform::windowMoved(int x, int y, long long framesRun) {
    // A window manager takes a new window's position as that of its frame,
    // and moves the window in by the frame's edges. Positions are kept as
    // they are to be asked for, or the window would creep down by its
    // title bar at every start.
    if (m_bFrameOffsetOpen && framesRun < kFrameOffsetFrames && !isFullscreen()) {
        m_iFrameOffsetX = x - m_iCreatedX;
        m_iFrameOffsetY = y - m_iCreatedY;
    }
    m_bFrameOffsetOpen = false;
    notePlacement();
}

bool WindowPlatform::isFullscreen() const {
    return m_pWindow && (m_bFullscreenByHand || (SDL_GetWindowFlags(m_pWindow) & SDL_WINDOW_FULLSCREEN) != 0);
}

void WindowPlatform::toggleFullscreen() {
    if (m_pWindow) setFullscreen(!isFullscreen());
}

void WindowPlatform::setFullscreen(bool full) {
    if (full == isFullscreen()) return;
    if (full) {
        notePlacement();  // the size to come back to
        if (windowManagerRunning(m_pWindow)) {
            if (SDL_SetWindowFullscreen(m_pWindow, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) m_placement.fullscreen = true;
            return;
        }
        SDL_Rect screen;
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(m_pWindow)), &screen) != 0) return;
        m_bFullscreenByHand = true;
        m_placement.fullscreen = true;
        SDL_SetWindowBordered(m_pWindow, SDL_FALSE);
        SDL_SetWindowPosition(m_pWindow, screen.x, screen.y);
        SDL_SetWindowSize(m_pWindow, screen.w, screen.h);
        return;
    }
    if (!m_bFullscreenByHand) {
        if (SDL_SetWindowFullscreen(m_pWindow, 0) == 0) m_placement.fullscreen = false;
        return;
    }
    m_bFullscreenByHand = false;
    m_placement.fullscreen = false;
    SDL_SetWindowSize(m_pWindow, m_placement.width, m_placement.height);
    SDL_SetWindowPosition(m_pWindow, m_placement.x, m_placement.y);
    SDL_SetWindowBordered(m_pWindow, SDL_TRUE);
}

void WindowPlatform::showCursor(bool visible) {
    if (m_pWindow) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void WindowPlatform::notePlacement() {
    if (!m_pWindow) return;
    const Uint32 flags = SDL_GetWindowFlags(m_pWindow);
    m_placement.fullscreen = isFullscreen();
    // A screen-sized window is no size to come back to.
    if (m_placement.fullscreen || (flags & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED))) return;
    SDL_GetWindowSize(m_pWindow, &m_placement.width, &m_placement.height);
    SDL_GetWindowPosition(m_pWindow, &m_placement.x, &m_placement.y);
}

WindowPlacement WindowPlatform::placement() const {
    WindowPlacement placement = m_placement;
    if (placement.x != WindowPlacement::kCentred && placement.y != WindowPlacement::kCentred) {
        placement.x -= m_iFrameOffsetX;
        placement.y -= m_iFrameOffsetY;
    }
    if (m_pWindow) placement.fullscreen = isFullscreen();
    return placement;
}

}  // namespace qe
