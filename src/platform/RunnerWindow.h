#pragma once
// A resizable window with vsync and the real frame time; the browser's
// canvas is one too, with the browser pacing the frames.

#include "platform/Runner.h"
#include "platform/RunnerPlatform.h"

namespace qe {

class WindowPlatform : public RunnerPlatform {
public:
    explicit WindowPlatform(const RunnerOptions& options);
    ~WindowPlatform() override;
    WindowPlatform(const WindowPlatform&) = delete;
    WindowPlatform& operator=(const WindowPlatform&) = delete;

    SDL_Renderer* open() override;
    SDL_Window* window() const override { return m_pWindow; }
    int loop(const RunnerLoop& loop) override;
    float frameTime() override;
    void present() override;
    void pace(double frameInterval) override;
    void afterFirstFrame() override;
    void windowMoved(int x, int y, long long framesRun) override;
    void windowResized() override { notePlacement(); }
    void toggleFullscreen() override;
    void showCursor(bool visible) override;
    WindowPlacement placement() const override;

protected:
    // The clock the frame times are read from, started with the loop.
    void startClock();

private:
    bool isFullscreen() const;
    void setFullscreen(bool full);
    void notePlacement();

    RunnerOptions m_options;
    SDL_Window* m_pWindow = nullptr;
    SDL_Renderer* m_pRenderer = nullptr;
    WindowPlacement m_placement;
    // Without a window manager nobody acts on the fullscreen request: the
    // window is then made borderless and screen-sized by hand.
    bool m_bFullscreenByHand = false;
    Uint64 m_iFrequency = 1;
    Uint64 m_iLast = 0;
    bool m_bVsync = false;
    int m_iCreatedX = 0;
    int m_iCreatedY = 0;
    bool m_bFrameOffsetOpen = false;
    int m_iFrameOffsetX = 0;  // how far the window manager moved the new window
    int m_iFrameOffsetY = 0;
};

}  // namespace qe
