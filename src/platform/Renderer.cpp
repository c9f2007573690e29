#include "platform/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/Texture2D.h"

namespace qe {

namespace {

SDL_BlendMode toSdl(BlendMode blend) { return blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND; }

SDL_Color toSdl(Color4B c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace

Renderer::Renderer(SDL_Renderer* renderer) : m_pRenderer(renderer) {
    SDL_RendererInfo info;
    if (renderer && SDL_GetRendererInfo(renderer, &info) == 0)
        m_bDirectCopies = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    m_vVertices.reserve(4 * 2048);
    m_vIndices.reserve(6 * 2048);
    m_vPointRects.reserve(256);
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

void Renderer::setCopyState(SDL_Texture* texture, Color4B color, BlendMode blend) {
    if (texture == m_pCopyTexture && color.r == m_copyColor.r && color.g == m_copyColor.g &&
        color.b == m_copyColor.b && color.a == m_copyColor.a && blend == m_eCopyBlend)
        return;
    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, color.a);
    SDL_SetTextureBlendMode(texture, toSdl(blend));
    m_pCopyTexture = texture;
    m_copyColor = color;
    m_eCopyBlend = blend;
}

void Renderer::beginFrame() {
    computeViewport();
    m_stats = {};
    m_pCopyTexture = nullptr;  // textures may have been touched outside
    if (!m_bSubmit || !m_pRenderer) return;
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
        SDL_Texture* texture = m_pBatchTexture ? m_pBatchTexture->sdlTexture() : nullptr;
        m_pCopyTexture = nullptr;
        if (texture) {
            SDL_SetTextureColorMod(texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(texture, 255);
            SDL_SetTextureBlendMode(texture, toSdl(m_eBatchBlend));
        } else {
            SDL_SetRenderDrawBlendMode(m_pRenderer, toSdl(m_eBatchBlend));
        }
        if (texture || m_bBatchSolid)
            SDL_RenderGeometry(m_pRenderer, texture, m_vVertices.data(), static_cast<int>(m_vVertices.size()),
                               m_vIndices.data(), static_cast<int>(m_vIndices.size()));
        ++m_stats.drawCalls;
    }
    m_vVertices.clear();
    m_vIndices.clear();
}

void Renderer::drawTexturedQuad(Texture2D* texture, const SDL_Rect& src, Point offset, Size quad,
                                const AffineTransform& world, Color4B color, BlendMode blend, bool flipX,
                                bool flipY) {
    if (!texture || color.a == 0 || quad.width <= 0.0f || quad.height <= 0.0f) return;
    ++m_stats.quads;
    const float texW = static_cast<float>(texture->pixelsWide());
    const float texH = static_cast<float>(texture->pixelsHigh());

    // Decompose into scale and rotation; a skewed transform (a rotated
    // parent over a child scaled unevenly) has no rectangle form.
    const float sx = std::sqrt(world.a * world.a + world.b * world.b);
    const float det = world.a * world.d - world.b * world.c;
    const bool skewed = std::fabs(world.a * world.c + world.b * world.d) > 1e-4f * (1.0f + std::fabs(det));

    if (!world.isAxisAligned() && !skewed && sx > 0.0f) {
        flush();
        const float sy = det / sx;  // negative when mirrored
        const Point centreLocal{offset.x + quad.width * 0.5f, offset.y + quad.height * 0.5f};
        const SDL_FPoint centre = toPixels(world.apply(centreLocal));
        const float w = quad.width * sx * m_fScale;
        const float h = quad.height * std::fabs(sy) * m_fScale;
        const SDL_FRect dst{centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
        // Clockwise on screen, as our rotations are.
        const double angle = radiansToDegrees(std::atan2(-world.b, world.a));
        int flip = SDL_FLIP_NONE;
        if (flipX) flip ^= SDL_FLIP_HORIZONTAL;
        if (flipY != (sy < 0.0f)) flip ^= SDL_FLIP_VERTICAL;
        ++m_stats.drawCalls;
        SDL_Texture* t = texture->sdlTexture();
        if (!m_bSubmit || !m_pRenderer || !t) return;
        setCopyState(t, color, blend);
        SDL_RenderCopyExF(m_pRenderer, t, &src, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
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
        SDL_Texture* t = texture->sdlTexture();
        if (!m_bSubmit || !m_pRenderer || !t) return;
        setCopyState(t, color, blend);
        if (flip == SDL_FLIP_NONE)
            SDL_RenderCopyF(m_pRenderer, t, &src, &dst);
        else
            SDL_RenderCopyExF(m_pRenderer, t, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
        return;
    }

    setBatch(texture, blend);
    float u0 = src.x / texW, u1 = (src.x + src.w) / texW;
    float v0 = src.y / texH, v1 = (src.y + src.h) / texH;  // v0 is the top edge
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);
    const SDL_Color c = toSdl(color);
    const Point corners[4] = {{offset.x, offset.y},
                              {offset.x + quad.width, offset.y},
                              {offset.x + quad.width, offset.y + quad.height},
                              {offset.x, offset.y + quad.height}};
    const SDL_FPoint uv[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
    const int base = static_cast<int>(m_vVertices.size());
    for (int i = 0; i < 4; ++i) m_vVertices.push_back({toPixels(world.apply(corners[i])), c, uv[i]});
    for (int i : {0, 1, 2, 0, 2, 3}) m_vIndices.push_back(base + i);
}

void Renderer::drawSolidQuad(Size quad, const AffineTransform& world, Color4B color) {
    if (color.a == 0) return;
    ++m_stats.quads;
    setBatch(nullptr, BlendMode::Normal);
    const SDL_Color c = toSdl(color);
    const Point corners[4] = {{0, 0}, {quad.width, 0}, {quad.width, quad.height}, {0, quad.height}};
    const int base = static_cast<int>(m_vVertices.size());
    for (const Point& p : corners) m_vVertices.push_back({toPixels(world.apply(p)), c, {0, 0}});
    for (int i : {0, 1, 2, 0, 2, 3}) m_vIndices.push_back(base + i);
}

void Renderer::drawPoints(const Point* points, int count, float pointSize, Color4B color) {
    if (count <= 0 || color.a == 0) return;
    flush();
    if (!m_bSubmit || !m_pRenderer) return;
    const float size = std::max(1.0f, pointSize * m_fScale);
    m_vPointRects.clear();
    for (int i = 0; i < count; ++i) {
        const SDL_FPoint p = toPixels(points[i]);
        m_vPointRects.push_back({p.x - size * 0.5f, p.y - size * 0.5f, size, size});
    }
    SDL_SetRenderDrawBlendMode(m_pRenderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(m_pRenderer, color.r, color.g, color.b, color.a);
    SDL_RenderFillRectsF(m_pRenderer, m_vPointRects.data(), count);
    ++m_stats.drawCalls;
}

}  // namespace qe
