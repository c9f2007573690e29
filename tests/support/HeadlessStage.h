#pragma once
// A director on the software renderer, as headless runs have it: the
// landscape 480 x 320 window drawn into an off-screen surface (scale 1 by
// default), a fixed time step, and everything reset when it goes.

#include <SDL.h>

#include <memory>

#include "engine/Geometry.h"
#include "engine/Texture2D.h"
#include "platform/Renderer.h"

namespace qt {

class HeadlessStage {
public:
    // format: the surface drawn into (a window's has no alpha on X11).
    explicit HeadlessStage(int pixelsWide = 480, int pixelsHigh = 320, unsigned format = qe::kTexturePixelFormat);
    ~HeadlessStage();
    HeadlessStage(const HeadlessStage&) = delete;
    HeadlessStage& operator=(const HeadlessStage&) = delete;

    // Runs frames of the director with a fixed step.
    void frames(int count, float dt = 1.0f / 60.0f);
    // Runs frames until the predicate holds (at most `limit`); true if it did.
    template <typename Predicate>
    bool framesUntil(Predicate done, int limit, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            frames(1, dt);
        }
        return done();
    }

    // The colour at a window point (points, origin bottom left) of the last
    // drawn frame.
    SDL_Color pixelAt(qe::Point point) const;
    bool savePng(const char* path) const;

    qe::Renderer& renderer() { return *m_pRenderer; }
    SDL_Surface* surface() const { return m_pSurface; }

private:
    SDL_Surface* m_pSurface = nullptr;
    SDL_Renderer* m_pSdlRenderer = nullptr;
    std::unique_ptr<qe::Renderer> m_pRenderer;
};

// A fresh director in the landscape window drawing with renderer, and its
// undoing: the scene gone, every texture (they belong to the SDL renderer
// about to go) let go. For stages of other kinds (a bench's real window).
void startDirectorOn(qe::Renderer* renderer);
void stopDirectorAndTextures();

// Writes a PNG of one colour (RGBA) for tests that need an image file.
bool writeSolidPng(const std::string& path, int width, int height, SDL_Color color);

}  // namespace qt
