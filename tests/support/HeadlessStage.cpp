/*
 * Sets up the engine's shared director to draw into an off-screen SDL surface, steps it by hand
 * and reads the result back. The constructor builds from the surface up: SDL renderer, engine
 * renderer, then director; the destructor takes this down in the opposite order, because each
 * layer uses the one below it. Starting and stopping the director are free functions, so a caller
 * with another kind of renderer can use them alone. The director and the caches are shared by the
 * whole process, so what one stage leaves in them would be seen by the next.
 */
#include "support/HeadlessStage.h"

#include <SDL_image.h>

#include <chrono>
#include <thread>

#include "engine/Director.h"
#include "engine/MainThread.h"
#include "engine/Resources.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "engine/sdl/NativeSdl.h"

namespace qt {

HeadlessStage::HeadlessStage(int pixelsWide, int pixelsHigh, unsigned format) {
    SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER);
    IMG_Init(IMG_INIT_PNG);
    // Paths already set are kept. A test that has put its own directory first does so once per
    // process, and later stages must not undo that.
    if (qe::Resources::inst().searchPaths().empty()) qe::Resources::inst().useDefaultSearchPaths("");
    m_pSurface = SDL_CreateRGBSurfaceWithFormat(0, pixelsWide, pixelsHigh, 32, format);
    m_pSdlRenderer = SDL_CreateSoftwareRenderer(m_pSurface);
    qe::setTextureRenderer(qe::native(m_pSdlRenderer));
    m_pRenderer = std::make_unique<qe::Renderer>(m_pSdlRenderer);
    m_pRenderer->setOutputFormat(format);
    startDirectorOn(m_pRenderer.get());
}

HeadlessStage::~HeadlessStage() {
    // Textures must go while their SDL renderer still exists, and the surface is freed last
    // because the software renderer draws into it.
    stopDirectorAndTextures();
    m_pRenderer.reset();
    qe::setTextureRenderer(nullptr);
    SDL_DestroyRenderer(m_pSdlRenderer);
    SDL_FreeSurface(m_pSurface);
}

void HeadlessStage::frames(int count, float dt) {
    for (int i = 0; i < count; ++i) {
        qe::Director::inst()->mainLoop(dt);
        // A real frame waits for the display, and the texture worker runs
        // meanwhile; without that wait a loaded machine can starve the
        // worker for hundreds of headless frames.
        if (qe::TextureCache::inst()->pendingAsyncLoads() > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

SDL_Color HeadlessStage::pixelAt(qe::Point point) const {
    const SDL_FPoint px = m_pRenderer->toPixels(point);
    const int x = static_cast<int>(px.x);
    const int y = static_cast<int>(px.y);
    // A point outside the surface gives {0, 0, 0, 0}, which a caller cannot tell from a
    // transparent black pixel.
    if (x < 0 || y < 0 || x >= m_pSurface->w || y >= m_pSurface->h) return {0, 0, 0, 0};
    // The pitch is in bytes and may exceed the width times four, so the row is found through a
    // byte pointer before being read as 32-bit pixels.
    const auto* row = static_cast<const Uint8*>(m_pSurface->pixels) + y * m_pSurface->pitch;
    SDL_Color c;
    SDL_GetRGBA(reinterpret_cast<const Uint32*>(row)[x], m_pSurface->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

bool HeadlessStage::savePng(const char* path) const { return IMG_SavePNG(m_pSurface, path) == 0; }

void startDirectorOn(qe::Renderer* renderer) {
    qe::Director* director = qe::Director::inst();
    director->reset();
    director->setDesignSize({320.0f, 480.0f});
    director->setDeviceOrientation(2);
    director->setHasView(true);
    director->setRenderer(renderer);
}

void stopDirectorAndTextures() {
    qe::Director* director = qe::Director::inst();
    director->reset();
    director->setRenderer(nullptr);
    // Tasks still queued for the main thread run now, rather than in the next stage's frames.
    qe::runMainThreadTasks();
    // Textures belong to the renderer: let them go with it.
    qe::SpriteFrameCache::inst()->removeAllSpriteFrames();
    qe::TextureCache::inst()->removeAllTextures();
    qe::AutoreleasePool::inst().drain();
}

bool writeSolidPng(const std::string& path, int width, int height, SDL_Color color) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    // The fill writes the colour without blending, so an alpha such as 128 reaches the file
    // unchanged. False is returned if the surface or the file could not be made.
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, color.r, color.g, color.b, color.a));
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace qt
