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
// A label's glyphs, drawn alike two frames running, are drawn from then on
// as one picture of them kept for it (a few dozen at most, reused).
// Points drawn on the bare frame (the tether, drawn before the background)
// do not stop the background's copy without blending: their few pixels are
// drawn again, and the background blended over them there alone.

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
    void drawRun(unsigned content, const RunQuad* quads, int count, const AffineTransform& world, Color4B color,
                 BlendMode blend) override;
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
        int runsMade = 0;          // kept pictures of runs made this frame
        int runsDrawnWhole = 0;    // runs drawn from their kept picture
        int turnedFromPieces = 0;  // turned quads drawn from a kept tinted piece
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
    // noting that it is drawn now; overPoints: whether it covers points
    // drawn on it (which a copy without blending must draw again). untracked()
    // ends the tracking for the frame (a draw whose extent we do not follow).
    bool landsOnClear(const SDL_FRect& dst, bool& overPoints);
    // Points drawn on the cleared frame, kept so that they can be drawn again.
    bool notePointsOnClear(int first, int count, Color4B color);
    // After an opaque copy of texture's src over dst: the places where points
    // lay drawn as they were, with texture blended over them as it is drawn.
    void redrawUnder(SDL_Texture* own, const SDL_Rect& src, const SDL_FRect& dst, Color4B color, SDL_BlendMode blend);
    void untracked() { m_iDrawnSinceClear = kClearTracking + 1; }
    void copyPieces(SDL_Texture* source, Texture2D* texture, const SDL_FRect& dst);
    // A stretched copy on the software renderer, through a kept surface;
    // serial: the source's (Texture2D::serial), when it is a texture's own
    // picture whose small stretches may be kept; 0 otherwise.
    void copyStretched(SDL_Texture* source, const SDL_Rect& from, const SDL_FRect& dst, Color4B color,
                       SDL_BlendMode blend, unsigned serial = 0);
    // src of texture with color multiplied in, kept once drawn alike two
    // frames running (tints that change every frame make none); null when
    // there is none.
    SDL_Texture* tintedPiece(Texture2D* texture, const SDL_Rect& src, Color4B color);
    // A turned quad in a steady tint on the software renderer, from a kept
    // tinted piece of its texture; false when it is drawn otherwise.
    bool turnFromTinted(Texture2D* texture, const SDL_Rect& src, Point offset, Size quad, const AffineTransform& world,
                        Color4B color, SDL_BlendMode blend, bool flipX, bool flipY);
    // Where the stretch of source's `from` to w x h is kept for the way
    // `way` of drawing, made on first use; false when it cannot be.
    bool keptStretch(unsigned serial, SDL_Texture* source, const SDL_Rect& from, int w, int h, int way, SDL_Rect& out);
    // The kept surface for a stretched copy drawn with color and blend, at
    // least w x h (made or grown); null when it cannot be made.
    SDL_Texture* stretchRoom(int w, int h, Color4B color, SDL_BlendMode blend);
    // Where an axis-aligned quad lands in output pixels, its edges snapped
    // to whole pixels; false when it covers none.
    bool snappedRect(Point offset, Size quad, const AffineTransform& world, SDL_FRect& out) const;
    // The clip rectangle of what is drawn into: the viewport, or a kept
    // run's picture while it is made.
    SDL_Rect drawnClip() const { return m_bMakingRun ? m_runClip : viewport(); }
    struct KeptRun;
    bool makeRun(KeptRun& run, const RunQuad* quads, const SDL_FRect* rects, int count, Color4B color);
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
    // Small stretches kept at every size drawn (a particle's picture at each
    // size it grows or shrinks through), a sheet of them per way of drawing:
    // such a stretched copy is then one copy from the sheet.
    static constexpr int kKeptStretches = 96;
    struct KeptStretch {
        unsigned serial = 0;
        SDL_Rect from{};
        SDL_Rect at{};
    };
    struct StretchSheet {
        SDL_Texture* texture = nullptr;
        int count = 0;
        int shelfX = 0;
        int shelfY = 0;
        int shelfH = 0;
        std::array<KeptStretch, kKeptStretches> kept{};
    };
    std::array<StretchSheet, 12> m_aStretchSheets{};
    // Tinted pieces of textures drawn turned (the Blaster), and the surface
    // they are turned into.
    struct TintedPiece {
        unsigned serial = 0;
        SDL_Rect src{};
        Color4B color;
        unsigned lastFrame = 0;
        SDL_Texture* texture = nullptr;
        int w = 0;
        int h = 0;
        bool made = false;
    };
    std::array<TintedPiece, 32> m_aPieces{};
    SDL_Texture* m_pTurned = nullptr;
    Color4B m_copyColor;
    SDL_BlendMode m_eCopyBlend = SDL_BLENDMODE_BLEND;
    Stats m_stats;
    // Kept pictures of runs: what they show (content, colour, and where
    // each quad lands from the run's corner) and the texture holding them.
    static constexpr int kRunQuads = 48;
    static constexpr int kKeptRuns = 32;
    struct KeptRun {
        unsigned content = 0;
        Color4B color;
        int count = 0;
        int w = 0;
        int h = 0;
        SDL_Rect places[kRunQuads]{};
        unsigned lastFrame = 0;
        bool made = false;
        SDL_Texture* texture = nullptr;
        int textureW = 0;
        int textureH = 0;
    };
    std::array<KeptRun, kKeptRuns> m_aRuns{};
    SDL_Texture* m_pRunRoom = nullptr;  // where a run's picture is drawn before it is kept
    std::vector<Uint32> m_vRunPixels;
    long long m_llRunPixels = 0;  // of every kept run's texture
    bool m_bMakingRun = false;
    SDL_Rect m_runClip{};
    unsigned m_uFrame = 0;
    static constexpr int kClearTracking = 8;
    SDL_FRect m_drawnSinceClear[kClearTracking]{};
    int m_iDrawnSinceClear = 0;
    // Points on the cleared frame: their rectangles (in m_vPointRects, one
    // run per call) and the places they cover, a few runs of them at a time.
    struct PointRun {
        int first = 0;
        int count = 0;
        Color4B color;
    };
    static constexpr int kPointRuns = 4;
    static constexpr int kUnderRects = 32;
    PointRun m_aPointRuns[kPointRuns]{};
    int m_iPointRuns = 0;
    SDL_Rect m_aUnder[kUnderRects]{};
    int m_iUnder = 0;
};

}  // namespace qe
