// An off-screen surface on SDL's software renderer, stepped by a fixed time
// as fast as it goes: the same run every time.

#include "engine/Texture2D.h"
#include "platform/Runner.h"
#include "platform/RunnerPlatform.h"

namespace qe {

namespace {

class HeadlessPlatform : public RunnerPlatform {
public:
    explicit HeadlessPlatform(const RunnerOptions& options) : m_options(options) {}
    ~HeadlessPlatform() override {
        if (m_pRenderer) SDL_DestroyRenderer(m_pRenderer);
        if (m_pSurface) SDL_FreeSurface(m_pSurface);
    }
    HeadlessPlatform(const HeadlessPlatform&) = delete;
    HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

    SDL_Renderer* open() override {
        // The textures' own format: blits between the two take SDL's fast paths.
        m_pSurface =
            SDL_CreateRGBSurfaceWithFormat(0, m_options.windowWidth, m_options.windowHeight, 32, kTexturePixelFormat);
        m_pRenderer = m_pSurface ? SDL_CreateSoftwareRenderer(m_pSurface) : nullptr;
        return m_pRenderer;
    }
    float frameTime() override { return m_options.fixedDt; }
    WindowPlacement placement() const override {
        WindowPlacement placement;
        placement.width = m_options.windowWidth;
        placement.height = m_options.windowHeight;
        placement.x = m_options.windowX;
        placement.y = m_options.windowY;
        placement.fullscreen = m_options.fullscreen;
        return placement;
    }

private:
    RunnerOptions m_options;
    SDL_Surface* m_pSurface = nullptr;
    SDL_Renderer* m_pRenderer = nullptr;
};

}  // namespace

std::unique_ptr<RunnerPlatform> makeHeadlessPlatform(const RunnerOptions& options) {
    return std::make_unique<HeadlessPlatform>(options);
}

}  // namespace qe
