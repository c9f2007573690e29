#include "platform/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/Texture2D.h"
#include "engine/TextureMemory.h"
#include "engine/sdl/NativeSdl.h"

namespace qe {

namespace {

SDL_BlendMode toSdl(BlendMode blend) { return blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND; }

SDL_Color toSdl(Color4B c) { return {c.r, c.g, c.b, c.a}; }

bool sameColour(Color4B a, Color4B b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

bool isPlain(Color4B c) { return c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255; }

// Rectangles that only share an edge do not overlap: x 0 to 240 and x 240 to 480 fail the strict
// test, since 240 < 240 is false. Two tiles side by side can therefore both count as landing on
// the clear frame.
bool overlaps(const SDL_FRect& a, const SDL_FRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Larger textures (the font pages, the Blaster's sheet) are tinted as they
// are drawn: their copies would cost tens of megabytes for small glyphs.
constexpr long long kMaxTintedPixels = 1536 * 1024;
// Enlarged copies: up to this factor, and this many pixels in the copy.
constexpr int kMaxCopyScale = 4;
constexpr long long kMaxScaledPixels = 4096 * 1024;
// Tinted copies not drawn for a while are looked for this often (frames).
constexpr unsigned kIdleCopiesEvery = 60;
// The largest stretched copy drawn through a kept surface (one per way of
// drawing, twelve at most: a megabyte each at most); larger ones, rare, go
// through SDL's own stretch.
constexpr int kMaxStretchSide = 512;
// Room made in a GPU renderer's queue at the start: vertices (a multiple
// of 3) and commands, well over the busiest frame's (about 30 commands).
constexpr int kQueueVertices = 6 * 8192;
constexpr int kQueueCommands = 256;
// A turned quad drawn from a tinted piece: pieces this large at most, and
// what they are turned into drawn through a kept surface this large.
constexpr int kMaxTintedPiece = 256;
constexpr int kTurnedSide = 384;
constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
// Stretches this small (a particle) are kept, on a sheet this size per way
// of drawing (256 KB each).
constexpr int kMaxKeptStretch = 48;
constexpr int kMaxKeptSource = 64;
constexpr int kStretchSheetSide = 256;

// The way a copy is drawn (tinted or not, faded or not, the blend mode):
// SDL remakes a surface's blit, allocating, each time those change, so
// what is drawn in different ways is kept apart.
int wayOf(Color4B color, SDL_BlendMode blend) {
    const int mode = blend == SDL_BLENDMODE_NONE ? 0 : blend == SDL_BLENDMODE_ADD ? 2 : 1;
    const bool tinted = color.r != 255 || color.g != 255 || color.b != 255;
    return (tinted ? 1 : 0) + (color.a != 255 ? 2 : 0) + 4 * mode;
}
// The largest run kept as one picture (a megabyte for the room it is drawn
// in, and at most that for each of the few dozen kept).
constexpr int kMaxRunSide = 1024;
constexpr int kMaxRunHeight = 256;
// All kept runs' pictures together, in pixels (8 MB).
constexpr long long kRunPixels = 2048 * 1024;
// Rectangles SDL_RenderFillRectsF copies on its stack (under 128 bytes).
constexpr int kPointsAtOnce = 7;
// Points kept for drawing again, and how many in a row share one place.
constexpr int kKeptPoints = 1024;
constexpr int kPointsPerPlace = 8;

bool overlaps(const SDL_Rect& a, const SDL_FRect& b) {
    return static_cast<float>(a.x) < b.x + b.w && b.x < static_cast<float>(a.x + a.w) &&
           static_cast<float>(a.y) < b.y + b.h && b.y < static_cast<float>(a.y + a.h);
}

// The whole pixels a rectangle of output pixels touches.
SDL_Rect outward(const SDL_FRect& r) {
    const int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
    const int x1 = static_cast<int>(std::ceil(r.x + r.w)), y1 = static_cast<int>(std::ceil(r.y + r.h));
    return {x0, y0, x1 - x0, y1 - y0};
}

SDL_Rect bounds(const SDL_Rect& a, const SDL_Rect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}

long long area(const SDL_Rect& r) { return static_cast<long long>(r.w) * r.h; }

// The whole factor dst is larger than src by, or 1.
int wholeScale(const SDL_Rect& src, const SDL_FRect& dst) {
    // An empty source would divide by zero below.
    if (src.w <= 0 || src.h <= 0) return 1;
    // The nearest factor is only a guess, and both sides must then match exactly: 32 x 32 drawn at
    // 96 x 96 gives 3, but at 48 x 48 the guess is 2, 64 is not 48, and the answer is 1.
    const int k = static_cast<int>(std::lround(dst.w / static_cast<float>(src.w)));
    if (k < 2 || k > kMaxCopyScale) return 1;
    return dst.w == static_cast<float>(k * src.w) && dst.h == static_cast<float>(k * src.h) ? k : 1;
}

// The renderer's own kept textures, counted in the live texture bytes.
SDL_Texture* makeKept(SDL_Renderer* renderer, int access, int w, int h) {
    SDL_Texture* made = SDL_CreateTexture(renderer, kTexturePixelFormat, access, w, h);
    if (made) countTexture(TextureKind::Kept, nativeTextureBytes(native(made)));
    return made;
}
void destroyKept(SDL_Texture* texture) {
    if (!texture) return;
    uncountTexture(TextureKind::Kept, nativeTextureBytes(native(texture)));
    SDL_DestroyTexture(texture);
}

}  // namespace

Renderer::~Renderer() {
    for (Stretch& room : m_aStretch) destroyKept(room.texture);
    for (StretchSheet& sheet : m_aStretchSheets) destroyKept(sheet.texture);
    for (TintedPiece& piece : m_aPieces) destroyKept(piece.texture);
    destroyKept(m_pTurned);
    for (KeptRun& run : m_aRuns) destroyKept(run.texture);
    destroyKept(m_pRunRoom);
}

Renderer::Renderer(SDL_Renderer* renderer) : m_pRenderer(renderer) {
    SDL_RendererInfo info;
    if (renderer && SDL_GetRendererInfo(renderer, &info) == 0)
        m_bDirectCopies = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // A window's surface has the screen's format (no alpha on X11), an
    // off-screen one the textures' own.
    SDL_Window* window = renderer ? SDL_RenderGetWindow(renderer) : nullptr;
    const Uint32 output = window ? SDL_GetWindowPixelFormat(window) : static_cast<Uint32>(SDL_PIXELFORMAT_UNKNOWN);
    m_uOutputFormat =
        output != SDL_PIXELFORMAT_UNKNOWN && SDL_BYTESPERPIXEL(output) == 4 ? output : kTexturePixelFormat;
    m_vVertices.reserve(4 * 2048);
    m_vIndices.reserve(6 * 2048);
    m_vPointRects.reserve(kKeptPoints);
    if (renderer && !m_bDirectCopies) makeRoomInSdlQueue();
}

void Renderer::makeRoomInSdlQueue() {
    // A GPU renderer queues each draw as a command with its vertices, and
    // grows its pool of commands and its vertex buffer (allocating in that
    // frame) whenever a frame needs more than any before, for minutes into
    // a game that grows busier. Room for more than the busiest frame, made
    // once: invisible draws (every vertex on one point, fully clear), then
    // flushed, which keeps the room.
    std::vector<SDL_Vertex> vertices(static_cast<size_t>(kQueueVertices), SDL_Vertex{{0, 0}, {0, 0, 0, 0}, {0, 0}});
    SDL_SetRenderDrawBlendMode(m_pRenderer, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(m_pRenderer, nullptr, vertices.data(), kQueueVertices, nullptr, 0);
    for (int i = 0; i < kQueueCommands; ++i) SDL_RenderGeometry(m_pRenderer, nullptr, vertices.data(), 3, nullptr, 0);
    SDL_RenderFlush(m_pRenderer);
}

// Fits the logical window into the output and centres it. For 480 x 320 in 1280 x 720 the scale is
// min(2.67, 2.25) = 2.25, with bars of 100 pixels left and right; with integer scaling it is 2,
// with bars of 160 and 40. Without a usable output size the logical size stands in, which gives
// scale 1.
void Renderer::computeViewport() {
    if (m_pRenderer) SDL_GetRendererOutputSize(m_pRenderer, &m_iOutputW, &m_iOutputH);
    if (m_iOutputW <= 0 || m_iOutputH <= 0) {
        m_iOutputW = static_cast<int>(m_logicalSize.width);
        m_iOutputH = static_cast<int>(m_logicalSize.height);
    }
    float scale = std::min(m_iOutputW / m_logicalSize.width, m_iOutputH / m_logicalSize.height);
    // Below 1 the scale stays fractional: rounding down would make it 0, and fromPixels divides by
    // it.
    if (m_bIntegerScaling && scale >= 1.0f) scale = std::floor(scale);
    m_fScale = scale;
    // Whole-pixel offsets, so that viewport() loses nothing when it converts them to int.
    m_fOffsetX = std::floor((m_iOutputW - m_logicalSize.width * scale) * 0.5f);
    m_fOffsetY = std::floor((m_iOutputH - m_logicalSize.height * scale) * 0.5f);
}

SDL_Rect Renderer::viewport() const {
    return {static_cast<int>(m_fOffsetX), static_cast<int>(m_fOffsetY),
            static_cast<int>(std::lround(m_logicalSize.width * m_fScale)),
            static_cast<int>(std::lround(m_logicalSize.height * m_fScale))};
}

// The inverse of toPixels, y turned over again: at scale 2 with offsets 160 and 40, pixel (160,
// 40) is the top left point (0, 320). A pixel in the bars gives a point outside the logical
// window; nothing is clamped.
Point Renderer::fromPixels(float x, float y) const {
    return {(x - m_fOffsetX) / m_fScale, m_logicalSize.height - (y - m_fOffsetY) / m_fScale};
}

// Only the last texture's state is remembered. Code that changes a texture's modulation or
// blending by another way must set m_pCopyTexture to null, or the next call here may skip a change
// that is needed.
void Renderer::setCopyState(SDL_Texture* texture, Color4B color, SDL_BlendMode blend) {
    if (texture == m_pCopyTexture && color.r == m_copyColor.r && color.g == m_copyColor.g && color.b == m_copyColor.b &&
        color.a == m_copyColor.a && blend == m_eCopyBlend)
        return;
    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, color.a);
    SDL_SetTextureBlendMode(texture, blend);
    m_pCopyTexture = texture;
    m_copyColor = color;
    m_eCopyBlend = blend;
}

bool Renderer::landsOnClear(const SDL_FRect& dst, bool& overPoints) {
    overPoints = false;
    if (m_iDrawnSinceClear >= kClearTracking) {
        untracked();
        return false;
    }
    bool clear = true;
    for (int i = 0; i < m_iDrawnSinceClear; ++i) clear = clear && !overlaps(dst, m_drawnSinceClear[i]);
    for (int i = 0; i < m_iUnder; ++i) overPoints = overPoints || overlaps(m_aUnder[i], dst);
    m_drawnSinceClear[m_iDrawnSinceClear++] = dst;
    return clear;
}

bool Renderer::notePointsOnClear(int first, int count, Color4B color) {
    if (m_iDrawnSinceClear >= kClearTracking || m_iPointRuns >= kPointRuns) return false;
    // Places of a few points in a row each: a tether's places stay small
    // however it lies. A place that overlaps another joins it when the two
    // together cover little more than each apart.
    for (int i = first; i < first + count; i += kPointsPerPlace) {
        SDL_Rect place = outward(m_vPointRects[static_cast<size_t>(i)]);
        for (int k = i + 1; k < std::min(first + count, i + kPointsPerPlace); ++k)
            place = bounds(place, outward(m_vPointRects[static_cast<size_t>(k)]));
        for (int d = 0; d < m_iDrawnSinceClear; ++d)
            if (overlaps(place, m_drawnSinceClear[d])) return false;  // over a copy: cannot be drawn again alone
        bool joined = false;
        for (int u = 0; u < m_iUnder && !joined; ++u) {
            SDL_Rect& other = m_aUnder[u];
            const SDL_Rect both = bounds(other, place);
            if (SDL_HasIntersection(&other, &place) && area(both) * 2 <= 3 * (area(other) + area(place))) {
                other = both;
                joined = true;
            }
        }
        if (joined) continue;
        if (m_iUnder >= kUnderRects) return false;
        m_aUnder[m_iUnder++] = place;
    }
    m_aPointRuns[m_iPointRuns++] = {first, count, color};
    return true;
}

void Renderer::redrawUnder(SDL_Texture* own, const SDL_Rect& src, const SDL_FRect& dst, Color4B color,
                           SDL_BlendMode blend) {
    const SDL_Rect to{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
                      static_cast<int>(dst.h)};
    const SDL_Rect clip = viewport();
    for (int u = 0; u < m_iUnder; ++u) {
        SDL_Rect place, part;
        if (!SDL_IntersectRect(&m_aUnder[u], &to, &place) || !SDL_IntersectRect(&place, &clip, &part)) continue;
        // Each place from the cleared frame up, so places that overlap
        // leave their shared pixels as one would.
        SDL_RenderSetClipRect(m_pRenderer, &part);
        SDL_SetRenderDrawBlendMode(m_pRenderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(m_pRenderer, 0, 0, 0, 255);
        SDL_RenderFillRect(m_pRenderer, &part);
        SDL_SetRenderDrawBlendMode(m_pRenderer, SDL_BLENDMODE_BLEND);
        for (int r = 0; r < m_iPointRuns; ++r) {
            const PointRun& run = m_aPointRuns[r];
            SDL_SetRenderDrawColor(m_pRenderer, run.color.r, run.color.g, run.color.b, run.color.a);
            // The points here, handed over a few at a time as they were drawn.
            SDL_FRect here[kPointsAtOnce];
            int n = 0;
            for (int i = run.first; i < run.first + run.count; ++i) {
                const SDL_FRect& point = m_vPointRects[static_cast<size_t>(i)];
                if (!overlaps(part, point)) continue;
                here[n++] = point;
                if (n == kPointsAtOnce) {
                    SDL_RenderFillRectsF(m_pRenderer, here, n);
                    n = 0;
                }
            }
            if (n > 0) SDL_RenderFillRectsF(m_pRenderer, here, n);
        }
        const SDL_Rect from{src.x + part.x - to.x, src.y + part.y - to.y, part.w, part.h};
        setCopyState(own, color, blend);
        SDL_RenderCopy(m_pRenderer, own, &from, &part);
    }
    SDL_RenderSetClipRect(m_pRenderer, &clip);
}

SDL_Texture* Renderer::makeTintedCopy(Texture2D* texture, const TintCache::Key& key, SDL_BlendMode blend) {
    SDL_Texture* own = qe::sdl(texture->nativeTexture());
    // A copy over black is opaque and copied without blending: in the
    // output's own format that copy is a plain memory copy.
    const Uint32 format = key.overBlack ? m_uOutputFormat : kTexturePixelFormat;
    const bool part = key.part.w > 0;
    const SDL_Rect from{key.part.x, key.part.y, key.part.w, key.part.h};
    SDL_Texture* copy = SDL_CreateTexture(m_pRenderer, format, SDL_TEXTUREACCESS_TARGET,
                                          (part ? from.w : texture->pixelsWide()) * key.scale,
                                          (part ? from.h : texture->pixelsHigh()) * key.scale);
    if (!copy) return nullptr;
    SDL_Texture* target = SDL_GetRenderTarget(m_pRenderer);
    if (SDL_SetRenderTarget(m_pRenderer, copy) != 0) {
        SDL_DestroyTexture(copy);
        return nullptr;
    }
    // SDL's own modulated (and stretched) blit makes the copy, so drawing
    // the copy plainly gives what drawing the texture tinted gave. Over
    // black, the copy is the whole draw, blending and all.
    SDL_SetRenderDrawColor(m_pRenderer, 0, 0, 0, key.overBlack ? 255 : 0);
    SDL_RenderClear(m_pRenderer);
    SDL_SetTextureColorMod(own, key.color.r, key.color.g, key.color.b);
    SDL_SetTextureAlphaMod(own, key.color.a);
    SDL_SetTextureBlendMode(own, key.overBlack ? blend : SDL_BLENDMODE_NONE);
    SDL_RenderCopy(m_pRenderer, own, part ? &from : nullptr, nullptr);
    SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(copy, SDL_ScaleModeLinear);
    SDL_SetRenderTarget(m_pRenderer, target);
    const SDL_Rect clip = viewport();
    SDL_RenderSetClipRect(m_pRenderer, &clip);
    m_pCopyTexture = nullptr;
    ++m_stats.tintedCopiesMade;
    return copy;
}

SDL_Texture* Renderer::copySource(Texture2D* texture, const SDL_Rect& src, Color4B& color, SDL_BlendMode& blend,
                                  bool overClear, int scale) {
    SDL_Texture* own = qe::sdl(texture->nativeTexture());
    if (isPlain(color) && !overClear && scale == 1) return own;
    const long long pixels = static_cast<long long>(texture->pixelsWide()) * texture->pixelsHigh();
    if (pixels > kMaxTintedPixels || pixels * scale * scale > std::max(kMaxTintedPixels, kMaxScaledPixels)) return own;
    TintCache::Key key{color, overClear, scale};
    // Enlarged, a frame of a sheet is copied alone: the whole sheet at twice
    // its size is megabytes a colour for the few frames drawn so (bosses).
    const bool whole = src.x == 0 && src.y == 0 && src.w == texture->pixelsWide() && src.h == texture->pixelsHigh();
    if (scale > 1 && !whole) key.part = {src.x, src.y, src.w, src.h};
    const long long partBytes = 4ll * src.w * scale * src.h * scale;
    TintCache& tints = texture->tints();
    SDL_Texture* copy = qe::sdl(tints.find(key, m_uFrame));
    if (!copy && tints.wantsCopy(key, m_uFrame, partBytes)) {
        copy = makeTintedCopy(texture, key, blend);
        // The copies of every texture together stay within a budget, and
        // a colour no longer drawn (the last level's background) goes.
        tints.add(key, native(copy), m_uFrame);
    }
    if (!copy) return own;
    color = {};
    if (overClear) blend = SDL_BLENDMODE_NONE;
    return copy;
}

// Pieces are placed by their texture pixel, with no scaling, so source and dst must both have the
// texture's own size.
void Renderer::copyPieces(SDL_Texture* source, Texture2D* texture, const SDL_FRect& dst) {
    for (const PixelRect& cell : texture->visiblePieces()) {
        const SDL_Rect piece{cell.x, cell.y, cell.w, cell.h};
        const SDL_FRect to{dst.x + static_cast<float>(piece.x), dst.y + static_cast<float>(piece.y),
                           static_cast<float>(piece.w), static_cast<float>(piece.h)};
        SDL_RenderCopyF(m_pRenderer, source, &piece, &to);
    }
}

void Renderer::beginFrame() {
    computeViewport();
    m_stats = {};
    m_pCopyTexture = nullptr;  // textures may have been touched outside
    ++m_uFrame;
    if (m_uFrame % kIdleCopiesEvery == 0) TintCache::releaseIdle(m_uFrame);
    untracked();
    m_iPointRuns = 0;
    m_iUnder = 0;
    m_vPointRects.clear();
    if (!m_bSubmit || !m_pRenderer) return;
    m_iDrawnSinceClear = 0;
    SDL_RenderSetClipRect(m_pRenderer, nullptr);
    SDL_SetRenderDrawColor(m_pRenderer, 0, 0, 0, 255);
    SDL_RenderClear(m_pRenderer);
    const SDL_Rect clip = viewport();
    SDL_RenderSetClipRect(m_pRenderer, &clip);
}

void Renderer::endFrame() { flush(); }

// Call before adding vertices. The texture is kept as a bare pointer and used at the flush, so it
// must live until then.
void Renderer::setBatch(Texture2D* texture, BlendMode blend) {
    const bool solid = texture == nullptr;
    if (texture != m_pBatchTexture || blend != m_eBatchBlend || solid != m_bBatchSolid) {
        flush();
        m_pBatchTexture = texture;
        m_eBatchBlend = blend;
        m_bBatchSolid = solid;
    }
}

void Renderer::flush() {
    if (m_vIndices.empty()) return;
    if (m_bSubmit && m_pRenderer) {
        SDL_Texture* texture = m_pBatchTexture ? qe::sdl(m_pBatchTexture->nativeTexture()) : nullptr;
        m_pCopyTexture = nullptr;
        if (texture) {
            SDL_SetTextureColorMod(texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(texture, 255);
            SDL_SetTextureBlendMode(texture, toSdl(m_eBatchBlend));
        } else {
            SDL_SetRenderDrawBlendMode(m_pRenderer, toSdl(m_eBatchBlend));
        }
        untracked();
        if (texture || m_bBatchSolid)
            SDL_RenderGeometry(m_pRenderer, texture, m_vVertices.data(), static_cast<int>(m_vVertices.size()),
                               m_vIndices.data(), static_cast<int>(m_vIndices.size()));
        ++m_stats.drawCalls;
    }
    m_vVertices.clear();
    m_vIndices.clear();
}

void Renderer::drawTexturedQuad(Texture2D* texture, const PixelRect& pixels, Point offset, Size quad,
                                const AffineTransform& world, Color4B color, BlendMode blend, bool flipX, bool flipY) {
    if (!texture || color.a == 0 || quad.width <= 0.0f || quad.height <= 0.0f) return;
    ++m_stats.quads;
    const SDL_Rect src{pixels.x, pixels.y, pixels.w, pixels.h};
    const float texW = static_cast<float>(texture->pixelsWide());
    const float texH = static_cast<float>(texture->pixelsHigh());

    // Decompose into scale and rotation; a skewed transform (a rotated
    // parent over a child scaled unevenly) has no rectangle form. On a GPU
    // renderer every quad, rotated or not, goes into the batch: SDL's
    // rotated copy there queues a command of its own for each.
    const float sx = std::sqrt(world.a * world.a + world.b * world.b);
    const float det = world.a * world.d - world.b * world.c;
    const bool skewed = std::fabs(world.a * world.c + world.b * world.d) > 1e-4f * (1.0f + std::fabs(det));

    if (!world.isAxisAligned() && !skewed && sx > 0.0f && m_bDirectCopies) {
        // SDL's rotated copy makes, rotates and frees surfaces for every
        // call on the software renderer; its textured triangles keep
        // nothing and are faster at linear filtering.
        flush();
        ++m_stats.drawCalls;
        SDL_Texture* t = qe::sdl(texture->nativeTexture());
        if (!m_bSubmit || !m_pRenderer || !t) return;
        untracked();
        if (!isPlain(color) && turnFromTinted(texture, src, offset, quad, world, color, toSdl(blend), flipX, flipY))
            return;
        setCopyState(t, {}, toSdl(blend));
        SDL_Vertex quadVertices[4];
        quadVertex(quadVertices, src, texW, texH, offset, quad, world, color, flipX, flipY);
        SDL_RenderGeometry(m_pRenderer, t, quadVertices, 4, kQuadIndices, 6);
        return;
    }

    if (m_bDirectCopies) {
        flush();
        SDL_FRect dst;
        if (!snappedRect(offset, quad, world, dst)) return;
        int flip = SDL_FLIP_NONE;
        if (flipX != (world.a < 0.0f)) flip |= SDL_FLIP_HORIZONTAL;
        if (flipY != (world.d < 0.0f)) flip |= SDL_FLIP_VERTICAL;
        ++m_stats.drawCalls;
        SDL_Texture* t = qe::sdl(texture->nativeTexture());
        if (!m_bSubmit || !m_pRenderer || !t) return;
        Color4B c = color;
        SDL_BlendMode mode = toSdl(blend);
        const int scale = wholeScale(src, dst);
        SDL_Texture* own = t;
        const bool whole = src.x == 0 && src.y == 0 && src.w == texture->pixelsWide() && src.h == texture->pixelsHigh();
        const bool oneToOne = dst.w == static_cast<float>(src.w) && dst.h == static_cast<float>(src.h);
        bool overPoints = false;
        bool overClear = landsOnClear(dst, overPoints);
        // Over points, an opaque copy is made good by drawing the texture
        // again where they lie: as it is, one pixel per pixel.
        const bool redraw = overPoints && flip == SDL_FLIP_NONE && oneToOne && texture->visiblePieces().empty();
        if (overPoints && !redraw) overClear = false;
        t = copySource(texture, src, c, mode, overClear, scale);
        // An enlarged copy (of the whole texture or of this frame alone) is
        // read whole, one pixel per pixel.
        const SDL_Rect from = t != own && scale > 1 ? SDL_Rect{0, 0, src.w * scale, src.h * scale} : src;
        setCopyState(t, c, mode);
        // Pieces only at one texture pixel per output pixel, where
        // copying a part gives exactly the pixels of copying the whole.
        if (redraw && t != own && mode == SDL_BLENDMODE_NONE) {
            SDL_RenderCopyF(m_pRenderer, t, &from, &dst);
            redrawUnder(own, src, dst, color, toSdl(blend));
        } else if (flip == SDL_FLIP_NONE && whole && !texture->visiblePieces().empty() && oneToOne)
            copyPieces(t, texture, dst);
        else if (flip == SDL_FLIP_NONE && (from.w != static_cast<int>(dst.w) || from.h != static_cast<int>(dst.h)))
            copyStretched(t, from, dst, c, mode, t == own ? texture->serial() : 0);
        else if (flip == SDL_FLIP_NONE) {
            // A texture too large for tinted copies (a sheet, a font page)
            // drawn in a steady tint: from a kept tinted piece, drawn
            // plainly, which also leaves the texture itself drawn one way.
            const bool large = static_cast<long long>(texture->pixelsWide()) * texture->pixelsHigh() > kMaxTintedPixels;
            SDL_Texture* piece = t == own && large && !isPlain(c) ? tintedPiece(texture, src, c) : nullptr;
            SDL_Rect part = piece ? SDL_Rect{0, 0, src.w, src.h} : from;
            SDL_FRect to = dst;
            // Blended, the clear cells around a sheet's picture leave the
            // frame as it was: only the cells that show are copied.
            PixelRect shown = pixels;
            if (mode != SDL_BLENDMODE_NONE && scale == 1 && oneToOne) {
                if (!texture->trimToVisible(shown)) return;
                const int dx = shown.x - pixels.x, dy = shown.y - pixels.y;
                part = {part.x + dx, part.y + dy, shown.w, shown.h};
                to = {dst.x + static_cast<float>(dx), dst.y + static_cast<float>(dy), static_cast<float>(shown.w),
                      static_cast<float>(shown.h)};
            }
            if (piece) setCopyState(piece, {}, mode);
            SDL_RenderCopyF(m_pRenderer, piece ? piece : t, &part, &to);
        } else
            SDL_RenderCopyExF(m_pRenderer, t, &from, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
        return;
    }

    setBatch(texture, blend);
    const int base = static_cast<int>(m_vVertices.size());
    m_vVertices.resize(m_vVertices.size() + 4);
    quadVertex(&m_vVertices[static_cast<size_t>(base)], src, texW, texH, offset, quad, world, color, flipX, flipY);
    for (int i : {0, 1, 2, 0, 2, 3}) m_vIndices.push_back(base + i);
}

bool Renderer::snappedRect(Point offset, Size quad, const AffineTransform& world, SDL_FRect& out) const {
    const SDL_FPoint p0 = toPixels(world.apply(offset));
    const SDL_FPoint p1 = toPixels(world.apply({offset.x + quad.width, offset.y + quad.height}));
    // Edges snapped to whole pixels, each on its own, so quads that meet
    // (the two background tiles) share an edge with no gap.
    const float x0 = std::round(std::min(p0.x, p1.x)), x1 = std::round(std::max(p0.x, p1.x));
    const float y0 = std::round(std::min(p0.y, p1.y)), y1 = std::round(std::max(p0.y, p1.y));
    out = {x0, y0, x1 - x0, y1 - y0};
    return x1 > x0 && y1 > y0;
}

void Renderer::drawRun(unsigned content, const RunQuad* quads, int count, const AffineTransform& world, Color4B color,
                       BlendMode blend) {
    // Kept on the software renderer only, for runs that blend normally
    // (their picture is drawn as glyphs blended one over another would be),
    // drawn upright and not mirrored.
    const bool keepable = m_bDirectCopies && m_bSubmit && m_pRenderer && content != 0 && blend == BlendMode::Normal &&
                          color.a != 0 && count >= 2 && count <= kRunQuads && world.isAxisAligned() && world.a > 0.0f &&
                          world.d > 0.0f;
    SDL_FRect rects[kRunQuads];
    SDL_Rect box{};
    if (keepable) {
        int drawn = 0;
        for (int i = 0; i < count; ++i) {
            if (!snappedRect(quads[i].offset, quads[i].size, world, rects[drawn])) continue;
            if (!quads[i].texture || !quads[i].texture->nativeTexture())
                return Canvas::drawRun(content, quads, count, world, color, blend);
            const SDL_Rect r = outward(rects[drawn]);
            box = drawn == 0 ? r : bounds(box, r);
            ++drawn;
        }
        if (drawn != count) return Canvas::drawRun(content, quads, count, world, color, blend);
    }
    if (!keepable || box.w > kMaxRunSide || box.h > kMaxRunHeight)
        return Canvas::drawRun(content, quads, count, world, color, blend);

    // The run's own slot, else the one drawn longest ago.
    KeptRun* slot = &m_aRuns[0];
    for (KeptRun& run : m_aRuns) {
        if (run.content == content) {
            slot = &run;
            break;
        }
        if (run.lastFrame < slot->lastFrame) slot = &run;
    }
    bool alike = slot->content == content && sameColour(slot->color, color) && slot->count == count &&
                 slot->w == box.w && slot->h == box.h;
    for (int i = 0; alike && i < count; ++i) {
        const SDL_Rect place = outward(rects[i]);
        const SDL_Rect& kept = slot->places[i];
        alike = kept.x == place.x - box.x && kept.y == place.y - box.y && kept.w == place.w && kept.h == place.h;
    }
    if (!alike || (!slot->made && slot->lastFrame + 1 != m_uFrame)) {
        // Seen for the first time (or drawn otherwise): glyph by glyph,
        // and noted.
        if (!alike) {
            slot->content = content;
            slot->color = color;
            slot->count = count;
            slot->w = box.w;
            slot->h = box.h;
            for (int i = 0; i < count; ++i) {
                const SDL_Rect place = outward(rects[i]);
                slot->places[i] = {place.x - box.x, place.y - box.y, place.w, place.h};
            }
            slot->made = false;
        }
        slot->lastFrame = m_uFrame;
        return Canvas::drawRun(content, quads, count, world, color, blend);
    }
    slot->lastFrame = m_uFrame;
    if (!slot->made) {
        flush();
        if (!makeRun(*slot, quads, rects, count, color)) {
            slot->content = 0;
            return Canvas::drawRun(content, quads, count, world, color, blend);
        }
    }
    flush();
    const SDL_FRect to{static_cast<float>(box.x), static_cast<float>(box.y), static_cast<float>(box.w),
                       static_cast<float>(box.h)};
    bool overPoints = false;
    landsOnClear(to, overPoints);
    if (overPoints) untracked();  // a picture is not drawn again over points
    const SDL_Rect from{0, 0, box.w, box.h};
    setCopyState(slot->texture, {}, SDL_BLENDMODE_BLEND);
    SDL_RenderCopyF(m_pRenderer, slot->texture, &from, &to);
    ++m_stats.runsDrawnWhole;
    ++m_stats.drawCalls;
}

bool Renderer::makeRun(KeptRun& run, const RunQuad* quads, const SDL_FRect* rects, int count, Color4B color) {
    if (!m_pRunRoom) {
        m_pRunRoom = makeKept(m_pRenderer, SDL_TEXTUREACCESS_TARGET, kMaxRunSide, kMaxRunHeight);
        if (!m_pRunRoom) return false;
        m_vRunPixels.resize(static_cast<size_t>(kMaxRunSide) * kMaxRunHeight);
    }
    if (!run.texture || run.textureW < run.w || run.textureH < run.h) {
        // Grown by whole steps, so a label a glyph longer than the last
        // one in its slot does not make a new one.
        const int w = std::max(run.textureW, std::min(kMaxRunSide, (run.w + 63) / 64 * 64));
        const int h = std::max(run.textureH, std::min(kMaxRunHeight, (run.h + 31) / 32 * 32));
        const long long grown =
            m_llRunPixels - static_cast<long long>(run.textureW) * run.textureH + static_cast<long long>(w) * h;
        if (grown > kRunPixels) return false;
        SDL_Texture* made = makeKept(m_pRenderer, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!made) return false;
        destroyKept(run.texture);
        run.texture = made;
        run.textureW = w;
        run.textureH = h;
        m_llRunPixels = grown;
        SDL_SetTextureScaleMode(made, SDL_ScaleModeNearest);
    }
    // The glyphs blended one over another onto a clear picture, as they
    // would be onto the frame: what is kept is then each pixel's colour
    // over its opacity (blending onto clear leaves colour times opacity).
    SDL_Texture* target = SDL_GetRenderTarget(m_pRenderer);
    if (SDL_SetRenderTarget(m_pRenderer, m_pRunRoom) != 0) return false;
    m_bMakingRun = true;
    m_runClip = {0, 0, run.w, run.h};
    SDL_RenderSetClipRect(m_pRenderer, &m_runClip);
    SDL_SetRenderDrawBlendMode(m_pRenderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_pRenderer, 0, 0, 0, 0);
    SDL_RenderFillRect(m_pRenderer, &m_runClip);
    const float left = rects[0].x - static_cast<float>(run.places[0].x);
    const float top = rects[0].y - static_cast<float>(run.places[0].y);
    for (int i = 0; i < count; ++i) {
        SDL_Texture* own = qe::sdl(quads[i].texture->nativeTexture());
        const SDL_Rect src{quads[i].src.x, quads[i].src.y, quads[i].src.w, quads[i].src.h};
        const SDL_FRect to{rects[i].x - left, rects[i].y - top, rects[i].w, rects[i].h};
        setCopyState(own, color, SDL_BLENDMODE_BLEND);
        if (src.w != static_cast<int>(to.w) || src.h != static_cast<int>(to.h))
            copyStretched(own, src, to, color, SDL_BLENDMODE_BLEND);
        else
            SDL_RenderCopyF(m_pRenderer, own, &src, &to);
    }
    const int pitch = run.w * 4;
    const bool read =
        SDL_RenderReadPixels(m_pRenderer, &m_runClip, kTexturePixelFormat, m_vRunPixels.data(), pitch) == 0;
    m_bMakingRun = false;
    SDL_SetRenderTarget(m_pRenderer, target);
    const SDL_Rect clip = viewport();
    SDL_RenderSetClipRect(m_pRenderer, &clip);
    m_pCopyTexture = nullptr;
    if (!read) return false;
    for (int i = 0; i < run.w * run.h; ++i) {
        Uint32& p = m_vRunPixels[static_cast<size_t>(i)];
        const Uint32 a = p >> 24;
        if (a == 0 || a == 255) continue;
        auto straight = [a](Uint32 c) { return std::min<Uint32>(255, (c * 255 + a / 2) / a); };
        p = (a << 24) | (straight((p >> 16) & 255) << 16) | (straight((p >> 8) & 255) << 8) | straight(p & 255);
    }
    const SDL_Rect into{0, 0, run.w, run.h};
    if (SDL_UpdateTexture(run.texture, &into, m_vRunPixels.data(), pitch) != 0) return false;
    run.made = true;
    ++m_stats.runsMade;
    return true;
}

void Renderer::quadVertex(SDL_Vertex* out, const SDL_Rect& src, float texW, float texH, Point offset, Size quad,
                          const AffineTransform& world, Color4B color, bool flipX, bool flipY) const {
    float u0 = static_cast<float>(src.x) / texW, u1 = static_cast<float>(src.x + src.w) / texW;
    float v0 = static_cast<float>(src.y) / texH, v1 = static_cast<float>(src.y + src.h) / texH;  // v0: top edge
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);
    const SDL_Color c = toSdl(color);
    const Point corners[4] = {{offset.x, offset.y},
                              {offset.x + quad.width, offset.y},
                              {offset.x + quad.width, offset.y + quad.height},
                              {offset.x, offset.y + quad.height}};
    const SDL_FPoint uv[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
    for (int i = 0; i < 4; ++i) out[i] = {toPixels(world.apply(corners[i])), c, uv[i]};
}

void Renderer::copyStretched(SDL_Texture* source, const SDL_Rect& from, const SDL_FRect& dst, Color4B color,
                             SDL_BlendMode blend, unsigned serial) {
    // SDL's software renderer stretches a blended or tinted copy with
    // linear filtering through surfaces it makes and frees per copy. The
    // same two steps through a kept surface: the plain stretch (in the
    // source's own format, where SDL stretches in place), then the 1:1
    // blended, tinted copy of it.
    Uint32 format = 0;
    SDL_ScaleMode filter = SDL_ScaleModeNearest;
    const int w = static_cast<int>(dst.w), h = static_cast<int>(dst.h);
    const bool linear = SDL_GetTextureScaleMode(source, &filter) == 0 && filter != SDL_ScaleModeNearest;
    if (!linear || SDL_QueryTexture(source, &format, nullptr, nullptr, nullptr) != 0 || format != kTexturePixelFormat ||
        w > kMaxStretchSide || h > kMaxStretchSide) {
        setCopyState(source, color, blend);
        SDL_RenderCopyF(m_pRenderer, source, &from, &dst);
        return;
    }
    SDL_Rect kept;
    // Only of small pictures (a particle's), whose few sizes fit: a font
    // page's glyphs, shrunk to every size a popup passes through, would
    // only push one another out.
    if (serial != 0 && w <= kMaxKeptStretch && h <= kMaxKeptStretch && from.w <= kMaxKeptSource &&
        from.h <= kMaxKeptSource) {
        const int way = wayOf(color, blend);
        if (keptStretch(serial, source, from, w, h, way, kept)) {
            SDL_Texture* sheet = m_aStretchSheets[static_cast<size_t>(way)].texture;
            setCopyState(sheet, color, blend);
            SDL_RenderCopyF(m_pRenderer, sheet, &kept, &dst);
            return;
        }
    }
    SDL_Texture* room = stretchRoom(w, h, color, blend);
    if (!room) {
        setCopyState(source, color, blend);
        SDL_RenderCopyF(m_pRenderer, source, &from, &dst);
        return;
    }
    SDL_Texture* target = SDL_GetRenderTarget(m_pRenderer);
    SDL_SetRenderTarget(m_pRenderer, room);
    setCopyState(source, {}, SDL_BLENDMODE_NONE);
    const SDL_Rect into{0, 0, w, h};
    SDL_RenderCopy(m_pRenderer, source, &from, &into);
    SDL_SetRenderTarget(m_pRenderer, target);
    const SDL_Rect clip = drawnClip();
    SDL_RenderSetClipRect(m_pRenderer, &clip);
    setCopyState(room, color, blend);
    SDL_RenderCopyF(m_pRenderer, room, &into, &dst);
}

SDL_Texture* Renderer::tintedPiece(Texture2D* texture, const SDL_Rect& src, Color4B color) {
    if (src.w > kMaxTintedPiece || src.h > kMaxTintedPiece || src.w <= 0 || src.h <= 0) return nullptr;
    const unsigned serial = texture->serial();
    TintedPiece* slot = &m_aPieces[0];
    bool found = false;
    for (TintedPiece& piece : m_aPieces) {
        if (piece.serial == serial && SDL_RectEquals(&piece.src, &src) && sameColour(piece.color, color)) {
            slot = &piece;
            found = true;
            break;
        }
        if (piece.lastFrame < slot->lastFrame) slot = &piece;
    }
    if (!found) {
        // Noted; worth a piece once drawn alike in the next frame too.
        *slot = {serial, src, color, m_uFrame, slot->texture, slot->w, slot->h, false};
        return nullptr;
    }
    const unsigned last = slot->lastFrame;
    slot->lastFrame = m_uFrame;
    if (slot->made) return slot->texture;
    if (last + 1 != m_uFrame) return nullptr;
    // The piece alone in a texture of its own size, so that triangles'
    // texture coordinates run over it as over the part of the whole.
    if (!slot->texture || slot->w != src.w || slot->h != src.h) {
        SDL_Texture* made = makeKept(m_pRenderer, SDL_TEXTUREACCESS_TARGET, src.w, src.h);
        if (!made) return nullptr;
        destroyKept(slot->texture);
        slot->texture = made;
        slot->w = src.w;
        slot->h = src.h;
    }
    SDL_Texture* own = qe::sdl(texture->nativeTexture());
    SDL_ScaleMode filter = SDL_ScaleModeLinear;
    SDL_GetTextureScaleMode(own, &filter);
    SDL_SetTextureScaleMode(slot->texture, filter);
    SDL_Texture* target = SDL_GetRenderTarget(m_pRenderer);
    if (SDL_SetRenderTarget(m_pRenderer, slot->texture) != 0) return nullptr;
    setCopyState(own, color, SDL_BLENDMODE_NONE);
    const SDL_Rect into{0, 0, src.w, src.h};
    SDL_RenderCopy(m_pRenderer, own, &src, &into);
    SDL_SetRenderTarget(m_pRenderer, target);
    const SDL_Rect clip = drawnClip();
    SDL_RenderSetClipRect(m_pRenderer, &clip);
    slot->made = true;
    return slot->texture;
}

bool Renderer::turnFromTinted(Texture2D* texture, const SDL_Rect& src, Point offset, Size quad,
                              const AffineTransform& world, Color4B color, SDL_BlendMode blend, bool flipX,
                              bool flipY) {
    // SDL draws tinted triangles pixel by pixel through its general blit;
    // plain ones it copies texel by texel. So a steady tint is multiplied
    // into a kept piece of the texture once, the piece's triangles drawn
    // plainly into a kept surface, and that blended onto the frame.
    SDL_Vertex v[4];
    quadVertex(v, {0, 0, src.w, src.h}, static_cast<float>(src.w), static_cast<float>(src.h), offset, quad, world, {},
               flipX, flipY);
    float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
    for (const SDL_Vertex& p : v) {
        x0 = std::min(x0, p.position.x), x1 = std::max(x1, p.position.x);
        y0 = std::min(y0, p.position.y), y1 = std::max(y1, p.position.y);
    }
    // Moved by whole pixels into the kept surface, which leaves the
    // triangles' pixels as they would be on the frame.
    const int left = static_cast<int>(std::floor(x0)) - 1, top = static_cast<int>(std::floor(y0)) - 1;
    const int w = static_cast<int>(std::ceil(x1)) + 1 - left, h = static_cast<int>(std::ceil(y1)) + 1 - top;
    if (w > kTurnedSide || h > kTurnedSide) return false;
    SDL_Texture* piece = tintedPiece(texture, src, color);
    if (!piece) return false;
    SDL_Texture* target = SDL_GetRenderTarget(m_pRenderer);
    if (!m_pTurned) {
        m_pTurned = makeKept(m_pRenderer, SDL_TEXTUREACCESS_TARGET, kTurnedSide, kTurnedSide);
        if (!m_pTurned) return false;
        SDL_SetTextureScaleMode(m_pTurned, SDL_ScaleModeNearest);
    }
    for (SDL_Vertex& p : v)
        p.position = {p.position.x - static_cast<float>(left), p.position.y - static_cast<float>(top)};
    if (SDL_SetRenderTarget(m_pRenderer, m_pTurned) != 0) return false;
    const SDL_Rect room{0, 0, w, h};
    SDL_RenderSetClipRect(m_pRenderer, &room);
    SDL_SetRenderDrawBlendMode(m_pRenderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_pRenderer, 0, 0, 0, 0);
    SDL_RenderFillRect(m_pRenderer, &room);
    setCopyState(piece, {}, SDL_BLENDMODE_NONE);
    SDL_RenderGeometry(m_pRenderer, piece, v, 4, kQuadIndices, 6);
    SDL_SetRenderTarget(m_pRenderer, target);
    const SDL_Rect clip = drawnClip();
    SDL_RenderSetClipRect(m_pRenderer, &clip);
    const SDL_Rect onto{left, top, w, h};
    setCopyState(m_pTurned, {}, blend);
    SDL_RenderCopy(m_pRenderer, m_pTurned, &room, &onto);
    ++m_stats.turnedFromPieces;
    return true;
}

bool Renderer::keptStretch(unsigned serial, SDL_Texture* source, const SDL_Rect& from, int w, int h, int way,
                           SDL_Rect& out) {
    StretchSheet& sheet = m_aStretchSheets[static_cast<size_t>(way)];
    for (int i = 0; i < sheet.count; ++i) {
        const KeptStretch& k = sheet.kept[static_cast<size_t>(i)];
        if (k.serial == serial && k.at.w == w && k.at.h == h && SDL_RectEquals(&k.from, &from)) {
            out = k.at;
            return true;
        }
    }
    if (!sheet.texture) {
        sheet.texture = makeKept(m_pRenderer, SDL_TEXTUREACCESS_TARGET, kStretchSheetSide, kStretchSheetSide);
        if (!sheet.texture) return false;
        SDL_SetTextureScaleMode(sheet.texture, SDL_ScaleModeNearest);
    }
    // On shelves; a full sheet starts again (what it held is drawn already).
    if (sheet.shelfX + w > kStretchSheetSide) {
        sheet.shelfX = 0;
        sheet.shelfY += sheet.shelfH;
        sheet.shelfH = 0;
    }
    if (sheet.count == kKeptStretches || sheet.shelfY + h > kStretchSheetSide) {
        sheet.count = 0;
        sheet.shelfX = sheet.shelfY = sheet.shelfH = 0;
    }
    const SDL_Rect at{sheet.shelfX, sheet.shelfY, w, h};
    sheet.shelfX += w;
    sheet.shelfH = std::max(sheet.shelfH, h);
    // The plain stretch in the source's own format, as into a kept surface.
    SDL_Texture* target = SDL_GetRenderTarget(m_pRenderer);
    if (SDL_SetRenderTarget(m_pRenderer, sheet.texture) != 0) return false;
    SDL_RenderSetClipRect(m_pRenderer, nullptr);
    setCopyState(source, {}, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(m_pRenderer, source, &from, &at);
    SDL_SetRenderTarget(m_pRenderer, target);
    const SDL_Rect clip = drawnClip();
    SDL_RenderSetClipRect(m_pRenderer, &clip);
    sheet.kept[static_cast<size_t>(sheet.count++)] = {serial, from, at};
    out = at;
    return true;
}

SDL_Texture* Renderer::stretchRoom(int w, int h, Color4B color, SDL_BlendMode blend) {
    // One kept surface for each way it is drawn.
    Stretch& room = m_aStretch[static_cast<size_t>(wayOf(color, blend))];
    if (room.texture && w <= room.w && h <= room.h) return room.texture;
    // Grown by whole steps, so a particle a pixel larger than the last
    // does not make a new one.
    const int wantW = std::max(room.w, std::min(kMaxStretchSide, (w + 127) / 128 * 128));
    const int wantH = std::max(room.h, std::min(kMaxStretchSide, (h + 127) / 128 * 128));
    SDL_Texture* made = makeKept(m_pRenderer, SDL_TEXTUREACCESS_TARGET, wantW, wantH);
    if (!made) return nullptr;
    destroyKept(room.texture);
    room = {made, wantW, wantH};
    SDL_SetTextureScaleMode(made, SDL_ScaleModeNearest);
    return made;
}

void Renderer::drawSolidQuad(Size quad, const AffineTransform& world, Color4B color) {
    if (color.a == 0) return;
    ++m_stats.quads;
    // The fill is only queued here, but it will cover part of the frame, so no later copy may
    // count on a clear background.
    untracked();
    setBatch(nullptr, BlendMode::Normal);
    const SDL_Color c = toSdl(color);
    const Point corners[4] = {{0, 0}, {quad.width, 0}, {quad.width, quad.height}, {0, quad.height}};
    const int base = static_cast<int>(m_vVertices.size());
    for (const Point& p : corners) m_vVertices.push_back({toPixels(world.apply(p)), c, {0, 0}});
    for (int i : {0, 1, 2, 0, 2, 3}) m_vIndices.push_back(base + i);
}

void Renderer::drawPoints(const Point* points, int count, float pointSize, Color4B color) {
    if (count <= 0 || color.a == 0) return;
    const float size = std::max(1.0f, pointSize * m_fScale);
    if (!m_bDirectCopies) {
        // Into the batch as solid quads: SDL's rectangle fill turns them
        // into triangles itself, through arrays it allocates per call.
        untracked();
        setBatch(nullptr, BlendMode::Normal);
        const SDL_Color c = toSdl(color);
        for (int i = 0; i < count; ++i) {
            const SDL_FPoint p = toPixels(points[i]);
            const float x0 = p.x - size * 0.5f, y0 = p.y - size * 0.5f, x1 = x0 + size, y1 = y0 + size;
            const int base = static_cast<int>(m_vVertices.size());
            for (const SDL_FPoint corner :
                 {SDL_FPoint{x0, y1}, SDL_FPoint{x1, y1}, SDL_FPoint{x1, y0}, SDL_FPoint{x0, y0}})
                m_vVertices.push_back({corner, c, {0, 0}});
            for (int k : {0, 1, 2, 0, 2, 3}) m_vIndices.push_back(base + k);
        }
        return;
    }
    flush();
    if (!m_bSubmit || !m_pRenderer) return;
    // Kept for the frame while they may have to be drawn again, else only
    // for this call.
    const bool keep = m_iDrawnSinceClear < kClearTracking &&
                      m_vPointRects.size() + static_cast<size_t>(count) <= static_cast<size_t>(kKeptPoints);
    if (!keep) m_vPointRects.clear();
    const int first = static_cast<int>(m_vPointRects.size());
    for (int i = 0; i < count; ++i) {
        const SDL_FPoint p = toPixels(points[i]);
        m_vPointRects.push_back({p.x - size * 0.5f, p.y - size * 0.5f, size, size});
    }
    if (!keep || !notePointsOnClear(first, count, color)) untracked();
    SDL_SetRenderDrawBlendMode(m_pRenderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(m_pRenderer, color.r, color.g, color.b, color.a);
    // SDL copies the rectangles it is given, on the heap past a few: handed
    // over a few at a time, they stay on its stack.
    const SDL_FRect* rects = m_vPointRects.data() + first;
    for (int i = 0; i < count; i += kPointsAtOnce)
        SDL_RenderFillRectsF(m_pRenderer, rects + i, std::min(kPointsAtOnce, count - i));
    ++m_stats.drawCalls;
}

}  // namespace qe
