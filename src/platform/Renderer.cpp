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

bool isPlain(Color4B c) { return c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255; }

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
// Rectangles SDL_RenderFillRectsF copies on its stack (under 128 bytes).
constexpr int kPointsAtOnce = 7;

// The whole factor dst is larger than src by, or 1.
int wholeScale(const SDL_Rect& src, const SDL_FRect& dst) {
    if (src.w <= 0 || src.h <= 0) return 1;
    const int k = static_cast<int>(std::lround(dst.w / static_cast<float>(src.w)));
    if (k < 2 || k > kMaxCopyScale) return 1;
    return dst.w == static_cast<float>(k * src.w) && dst.h == static_cast<float>(k * src.h) ? k : 1;
}

}  // namespace

Renderer::~Renderer() {
    for (Stretch& room : m_aStretch)
        if (room.texture) {
            uncountTexture(TextureKind::Kept, nativeTextureBytes(native(room.texture)));
            SDL_DestroyTexture(room.texture);
        }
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
    m_vPointRects.reserve(256);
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

void Renderer::computeViewport() {
    if (m_pRenderer) SDL_GetRendererOutputSize(m_pRenderer, &m_iOutputW, &m_iOutputH);
    if (m_iOutputW <= 0 || m_iOutputH <= 0) {
        m_iOutputW = static_cast<int>(m_logicalSize.width);
        m_iOutputH = static_cast<int>(m_logicalSize.height);
    }
    float scale = std::min(m_iOutputW / m_logicalSize.width, m_iOutputH / m_logicalSize.height);
    if (m_bIntegerScaling && scale >= 1.0f) scale = std::floor(scale);
    m_fScale = scale;
    m_fOffsetX = std::floor((m_iOutputW - m_logicalSize.width * scale) * 0.5f);
    m_fOffsetY = std::floor((m_iOutputH - m_logicalSize.height * scale) * 0.5f);
}

SDL_Rect Renderer::viewport() const {
    return {static_cast<int>(m_fOffsetX), static_cast<int>(m_fOffsetY),
            static_cast<int>(std::lround(m_logicalSize.width * m_fScale)),
            static_cast<int>(std::lround(m_logicalSize.height * m_fScale))};
}

Point Renderer::fromPixels(float x, float y) const {
    return {(x - m_fOffsetX) / m_fScale, m_logicalSize.height - (y - m_fOffsetY) / m_fScale};
}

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

bool Renderer::landsOnClear(const SDL_FRect& dst) {
    if (m_iDrawnSinceClear >= kClearTracking) {
        untracked();
        return false;
    }
    bool clear = true;
    for (int i = 0; i < m_iDrawnSinceClear; ++i) clear = clear && !overlaps(dst, m_drawnSinceClear[i]);
    m_drawnSinceClear[m_iDrawnSinceClear++] = dst;
    return clear;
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
    if (!m_bSubmit || !m_pRenderer) return;
    m_iDrawnSinceClear = 0;
    SDL_RenderSetClipRect(m_pRenderer, nullptr);
    SDL_SetRenderDrawColor(m_pRenderer, 0, 0, 0, 255);
    SDL_RenderClear(m_pRenderer);
    const SDL_Rect clip = viewport();
    SDL_RenderSetClipRect(m_pRenderer, &clip);
}

void Renderer::endFrame() { flush(); }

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
        setCopyState(t, {}, toSdl(blend));
        SDL_Vertex quadVertices[4];
        quadVertex(quadVertices, src, texW, texH, offset, quad, world, color, flipX, flipY);
        static constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(m_pRenderer, t, quadVertices, 4, kQuadIndices, 6);
        return;
    }

    if (m_bDirectCopies) {
        flush();
        const SDL_FPoint p0 = toPixels(world.apply(offset));
        const SDL_FPoint p1 = toPixels(world.apply({offset.x + quad.width, offset.y + quad.height}));
        // Edges snapped to whole pixels, each on its own, so quads that
        // meet (the two background tiles) share an edge with no gap.
        const float x0 = std::round(std::min(p0.x, p1.x)), x1 = std::round(std::max(p0.x, p1.x));
        const float y0 = std::round(std::min(p0.y, p1.y)), y1 = std::round(std::max(p0.y, p1.y));
        if (x1 <= x0 || y1 <= y0) return;
        const SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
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
        t = copySource(texture, src, c, mode, landsOnClear(dst), scale);
        // An enlarged copy (of the whole texture or of this frame alone) is
        // read whole, one pixel per pixel.
        const SDL_Rect from = t != own && scale > 1 ? SDL_Rect{0, 0, src.w * scale, src.h * scale} : src;
        setCopyState(t, c, mode);
        const bool whole = src.x == 0 && src.y == 0 && src.w == texture->pixelsWide() && src.h == texture->pixelsHigh();
        // Pieces only at one texture pixel per output pixel, where
        // copying a part gives exactly the pixels of copying the whole.
        if (flip == SDL_FLIP_NONE && whole && !texture->visiblePieces().empty() && dst.w == static_cast<float>(src.w) &&
            dst.h == static_cast<float>(src.h))
            copyPieces(t, texture, dst);
        else if (flip == SDL_FLIP_NONE && (from.w != static_cast<int>(dst.w) || from.h != static_cast<int>(dst.h)))
            copyStretched(t, from, dst, c, mode);
        else if (flip == SDL_FLIP_NONE)
            SDL_RenderCopyF(m_pRenderer, t, &from, &dst);
        else
            SDL_RenderCopyExF(m_pRenderer, t, &from, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
        return;
    }

    setBatch(texture, blend);
    const int base = static_cast<int>(m_vVertices.size());
    m_vVertices.resize(m_vVertices.size() + 4);
    quadVertex(&m_vVertices[static_cast<size_t>(base)], src, texW, texH, offset, quad, world, color, flipX, flipY);
    for (int i : {0, 1, 2, 0, 2, 3}) m_vIndices.push_back(base + i);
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
                             SDL_BlendMode blend) {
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
    const SDL_Rect clip = viewport();
    SDL_RenderSetClipRect(m_pRenderer, &clip);
    setCopyState(room, color, blend);
    SDL_RenderCopyF(m_pRenderer, room, &into, &dst);
}

SDL_Texture* Renderer::stretchRoom(int w, int h, Color4B color, SDL_BlendMode blend) {
    // One kept surface for each way it is drawn (tinted or not, faded or
    // not, the blend mode): SDL remakes a surface's blit, allocating, each
    // time those change.
    const int mode = blend == SDL_BLENDMODE_NONE ? 0 : blend == SDL_BLENDMODE_ADD ? 2 : 1;
    const bool tinted = color.r != 255 || color.g != 255 || color.b != 255;
    Stretch& room = m_aStretch[static_cast<size_t>((tinted ? 1 : 0) + (color.a != 255 ? 2 : 0) + 4 * mode)];
    if (room.texture && w <= room.w && h <= room.h) return room.texture;
    // Grown by whole steps, so a particle a pixel larger than the last
    // does not make a new one.
    const int wantW = std::max(room.w, std::min(kMaxStretchSide, (w + 127) / 128 * 128));
    const int wantH = std::max(room.h, std::min(kMaxStretchSide, (h + 127) / 128 * 128));
    SDL_Texture* made = SDL_CreateTexture(m_pRenderer, kTexturePixelFormat, SDL_TEXTUREACCESS_TARGET, wantW, wantH);
    if (!made) return nullptr;
    if (room.texture) {
        uncountTexture(TextureKind::Kept, nativeTextureBytes(native(room.texture)));
        SDL_DestroyTexture(room.texture);
    }
    room = {made, wantW, wantH};
    countTexture(TextureKind::Kept, nativeTextureBytes(native(made)));
    SDL_SetTextureScaleMode(made, SDL_ScaleModeNearest);
    return made;
}

void Renderer::drawSolidQuad(Size quad, const AffineTransform& world, Color4B color) {
    if (color.a == 0) return;
    ++m_stats.quads;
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
    m_vPointRects.clear();
    for (int i = 0; i < count; ++i) {
        const SDL_FPoint p = toPixels(points[i]);
        m_vPointRects.push_back({p.x - size * 0.5f, p.y - size * 0.5f, size, size});
    }
    untracked();
    SDL_SetRenderDrawBlendMode(m_pRenderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(m_pRenderer, color.r, color.g, color.b, color.a);
    // SDL copies the rectangles it is given, on the heap past a few: handed
    // over a few at a time, they stay on its stack.
    for (int i = 0; i < count; i += kPointsAtOnce)
        SDL_RenderFillRectsF(m_pRenderer, m_vPointRects.data() + i, std::min(kPointsAtOnce, count - i));
    ++m_stats.drawCalls;
}

}  // namespace qe
