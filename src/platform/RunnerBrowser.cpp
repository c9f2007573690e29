// The page's canvas: a window to SDL, whose frames the browser calls once
// per display frame (no threads, no sleeping), and a tab that is hidden
// and shown. Built into the browser's program only.

#include <emscripten.h>

#include "platform/RunnerWindow.h"

namespace qe {

namespace {

class BrowserPlatform;
BrowserPlatform* s_pPagePlatform = nullptr;  // the platform the page's frames go to

class BrowserPlatform : public WindowPlatform {
public:
    using WindowPlatform::WindowPlatform;
    ~BrowserPlatform() override {
        if (s_pPagePlatform == this) s_pPagePlatform = nullptr;
    }

    // The 2D game draws no depth: without a depth buffer the drawing buffer
    // the browser makes, clears and hands over each frame is lighter.
    SDL_Renderer* open() override {
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        return WindowPlatform::open();
    }

    // The browser calls the frames; this never returns (the caller's
    // objects stay alive, as in a loop that never ends).
    int loop(const RunnerLoop& loop) override {
        startClock();
        m_loop = loop;
        s_pPagePlatform = this;
        emscripten_set_main_loop_arg(
            [](void* self) {
                auto* platform = static_cast<BrowserPlatform*>(self);
                if (!platform->m_loop.frame()) {
                    emscripten_cancel_main_loop();
                    platform->m_loop.finish();
                }
            },
            this, 0, 1);
        return 0;
    }
    // The browser paces the frames itself.
    void pace(double /*frameInterval*/) override {}

    void pageVisible(bool visible) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = visible ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
        if (m_loop.handleEvent) m_loop.handleEvent(event);
    }

private:
    RunnerLoop m_loop;
};

}  // namespace

std::unique_ptr<RunnerPlatform> makeBrowserPlatform(const RunnerOptions& options) {
    return std::make_unique<BrowserPlatform>(options);
}

}  // namespace qe

// The page calls this when its tab is hidden or shown. The browser stops
// calling frames while the tab is hidden, so the game must hear of it now
// (to pause and quieten), not from an event read when the tab is back.
extern "C" EMSCRIPTEN_KEEPALIVE void quovana_page_visible(int visible) {
    if (qe::s_pPagePlatform) qe::s_pPagePlatform->pageVisible(visible != 0);
}
