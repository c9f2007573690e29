#pragma once
// Draws textured quads, solid quads and points in the logical window's
// points (origin bottom left) onto an SDL renderer, scaled and letterboxed
// to its output. The paths are chosen by measurement (bench_engine_frame,
// bench_game, whose counter sees every allocation SDL makes): on a GPU
// renderer quads and points are gathered into geometry batches per texture
// and blend mode; on the software renderer axis-aligned quads are drawn as
// plain copies (a batch is only turned back into copies at extra cost) and
// rotated ones as textured triangles, since SDL's rotated copy makes and
// frees surfaces on every call. A copy that stretches goes through a
// surface kept for it, the two steps SDL's own stretch takes through
// surfaces it makes per copy.
//
// The software renderer also spends most of a frame in colour-modulated
// blits of the full-screen layers, so there a tinted texture is drawn from
// a copy with its colour multiplied in (once the colour has held for a few
// frames) and at its drawn size where it is drawn enlarged by a whole
// factor (SDL's linear stretch of every enemy costs a third of the busiest
// frame), an opaque texture that lands on nothing but the cleared frame is
// copied without blending, and a mostly clear image (the HUD frame) is drawn
// as its visible pieces. Each gives the pixels SDL's modulated blit gives.

#include <SDL.h>

#include <array>
#include <vector>

#include "engine/Canvas.h"
#include "engine/Geometry.h"
#include "engine/TintCache.h"

namespace qe {

class Renderer : public Canvas {
public:
    explicit Renderer(SDL_Renderer* renderer);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    SDL_Renderer* sdl() const { return m_pRenderer; }

    // The logical window in points (480 x 320).
    void setLogicalSize(Size points) { m_logicalSize = points; }
    Size logicalSize() const { return m_logicalSize; }
    // The pixel format drawn into: a window's is found by itself; an
    // off-screen surface's is told (the textures' own unless said).
    void setOutputFormat(Uint32 format) { m_uOutputFormat = format; }
    // Scale only by whole numbers when the output allows it (sharper art).
    void setIntegerScaling(bool on) { m_bIntegerScaling = on; }

    // Works out the viewport for the output size and clears the output.
    void beginFrame() override;
    // Draws whatever is still batched.
    void endFrame() override;

    void drawTexturedQuad(Texture2D* texture, const PixelRect& src, Point offset, Size quad,
                          const AffineTransform& world, Color4B color, BlendMode blend, bool flipX = false,
                          bool flipY = false) override;
    void drawSolidQuad(Size quad, const AffineTransform& world, Color4B color) override;
    void drawPoints(const Point* points, int count, float pointSize, Color4B color) override;

    void flush();

    // Skips every SDL call: what remains is our own work (visits,
    // transforms, batching), which the benchmark times on its own.
    void setSubmitEnabled(bool on) { m_bSubmit = on; }

    // Window point -> output pixel, and back (input mapping).
    SDL_FPoint toPixels(Point p) const {
        return {m_fOffsetX + p.x * m_fScale, m_fOffsetY + (m_logicalSize.height - p.y) * m_fScale};
    }
    Point fromPixels(float x, float y) const;
    float scale() const { return m_fScale; }
    SDL_Rect viewport() const;

    struct Stats {
        int drawCalls = 0;
        int quads = 0;
        int tintedCopiesMade = 0;  // this frame
    };
    const Stats& stats() const { return m_stats; }

private:
    // GPU renderers: room in SDL's queue for the busiest frame, made once.
    void makeRoomInSdlQueue();
    void computeViewport();
    void setBatch(Texture2D* texture, BlendMode blend);
    // Sets a texture's modulation and blending for a copy, skipping what
    // is already set.
    void setCopyState(SDL_Texture* texture, Color4B color, SDL_BlendMode blend);
    // The software renderer's source for a copy: a tinted copy when one is
    // kept (color and blend then become plain), else the texture itself.
    // scale: a whole factor the texture is drawn enlarged by (1: none); a
    // copy returned is that much larger, and then of src alone unless src
    // is the whole texture.
    SDL_Texture* copySource(Texture2D* texture, const SDL_Rect& src, Color4B& color, SDL_BlendMode& blend,
                            bool overClear, int scale);
    SDL_Texture* makeTintedCopy(Texture2D* texture, const TintCache::Key& key, SDL_BlendMode blend);
    // Whether dst (output pixels) covers only the cleared frame so far, and
    // noting that it is drawn now. untracked() ends the tracking for the
    // frame (a draw whose extent we do not follow).
    bool landsOnClear(const SDL_FRect& dst);
    void untracked() { m_iDrawnSinceClear = kClearTracking + 1; }
    void copyPieces(SDL_Texture* source, Texture2D* texture, const SDL_FRect& dst);
    // A stretched copy on the software renderer, through m_pStretch.
    void copyStretched(SDL_Texture* source, const SDL_Rect& from, const SDL_FRect& dst, Color4B color,
                       SDL_BlendMode blend);
    // The kept surface for a stretched copy drawn with color and blend, at
    // least w x h (made or grown); null when it cannot be made.
    SDL_Texture* stretchRoom(int w, int h, Color4B color, SDL_BlendMode blend);
    // A textured quad's four corners (output pixels, colour, texture
    // coordinates), counter-clockwise from the bottom left.
    void quadVertex(SDL_Vertex* out, const SDL_Rect& src, float texW, float texH, Point offset, Size quad,
                    const AffineTransform& world, Color4B color, bool flipX, bool flipY) const;

    SDL_Renderer* m_pRenderer;
    Size m_logicalSize{480.0f, 320.0f};
    bool m_bIntegerScaling = false;
    bool m_bSubmit = true;
    bool m_bDirectCopies = false;  // software renderer: copies beat batches
    Uint32 m_uOutputFormat = 0;    // the pixel format drawn into
    float m_fScale = 1.0f;
    float m_fOffsetX = 0.0f;
    float m_fOffsetY = 0.0f;
    int m_iOutputW = 0;
    int m_iOutputH = 0;

    Texture2D* m_pBatchTexture = nullptr;
    BlendMode m_eBatchBlend = BlendMode::Normal;
    bool m_bBatchSolid = false;
    std::vector<SDL_Vertex> m_vVertices;
    std::vector<int> m_vIndices;
    std::vector<SDL_FRect> m_vPointRects;
    SDL_Texture* m_pCopyTexture = nullptr;
    struct Stretch {
        SDL_Texture* texture = nullptr;
        int w = 0;
        int h = 0;
    };
    std::array<Stretch, 12> m_aStretch{};  // software renderer: kept for stretched copies
    Color4B m_copyColor;
    SDL_BlendMode m_eCopyBlend = SDL_BLENDMODE_BLEND;
    Stats m_stats;
    unsigned m_uFrame = 0;
    static constexpr int kClearTracking = 8;
    SDL_FRect m_drawnSinceClear[kClearTracking]{};
    int m_iDrawnSinceClear = 0;
};

}  // namespace qe
