/*
 * Turns decoded SDL surfaces into renderer textures and works out which parts of each the software
 * renderer can skip. createFromSurface and reload both end in upload, which converts the picture,
 * settles its survey, replaces the old renderer texture and updates the byte count. surveyPixels
 * fills the survey with an opaque flag, a grid of small cells that trimToVisible later reads, and
 * larger merged rectangles from visibleCells. The current renderer is shared by the whole file
 * through setTextureRenderer; a texture remembers the one it was made on, and comparing the two
 * decides whether its SDL texture may be destroyed.
 */
#include "engine/Texture2D.h"

#include <algorithm>

#include "engine/ImageFile.h"
#include "engine/Log.h"
#include "engine/sdl/NativeSdl.h"

static_assert(qe::kTexturePixelFormat == SDL_PIXELFORMAT_ARGB8888);

namespace qe {

namespace {
SDL_Renderer* s_pRenderer = nullptr;
bool s_bSoftware = false;
unsigned s_uSerials = 0;

// The pieces are whole cells of this many pixels a side.
constexpr int kPieceCell = 16;
// Images smaller than this are drawn whole: a few copies cost more than
// the pixels they would skip.
constexpr int kPieceMinimumPixels = 256 * 256;
// Sheets and font pages, larger than any screen-sized image, are only ever
// drawn a frame at a time: not worth reading through at load.
constexpr long long kPieceMaximumPixels = 2048 * 1024;
// Pieces are kept only when they leave out at least this share of the image.
constexpr float kPieceMinimumSaving = 0.25f;

// Rectangles of whole cells covering every pixel with alpha above 0: runs
// of cells along each band of rows, then runs that line up in the bands
// below merged into one.
std::vector<PixelRect> visibleCells(const SDL_Surface* surface) {
    std::vector<PixelRect> pieces;
    const int w = surface->w, h = surface->h;
    // Rounded up so a partial last cell gets a column: a width of 100 gives 7 columns, the last
    // one 4 pixels wide.
    const int columns = (w + kPieceCell - 1) / kPieceCell;
    std::vector<bool> used(static_cast<size_t>(columns));
    std::vector<PixelRect> open;  // runs of the band above, still growing
    std::vector<PixelRect> band;
    for (int y0 = 0; y0 < h; y0 += kPieceCell) {
        const int rows = std::min(kPieceCell, h - y0);
        std::fill(used.begin(), used.end(), false);
        for (int y = y0; y < y0 + rows; ++y) {
            // The pitch counts bytes and may include padding, so the row is found on a byte
            // pointer before the cast to pixels.
            const auto* row =
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
            for (int x = 0; x < w; ++x)
                if (row[x] & surface->format->Amask) used[static_cast<size_t>(x / kPieceCell)] = true;
        }
        band.clear();
        for (int c = 0; c < columns;) {
            if (!used[static_cast<size_t>(c)]) {
                ++c;
                continue;
            }
            int end = c;
            while (end < columns && used[static_cast<size_t>(end)]) ++end;
            const int x = c * kPieceCell;
            // The right edge is clamped to the image: with a width of 100, a run over columns 5
            // and 6 starts at 80 and is 20 wide, not 32.
            band.push_back({x, y0, std::min(end * kPieceCell, w) - x, rows});
            c = end;
        }
        // A run exactly under one of the band above grows it; the others
        // of the band above are finished.
        std::vector<PixelRect> next;
        // Runs within a band never touch or overlap, so at most one open run can match in both x
        // and width. The break must follow the erase, which invalidates the iterator. Adding rows
        // rather than a full cell keeps a short last band right: a run through an image 40 high
        // grows 16, 32, 40.
        for (PixelRect run : band) {
            for (auto it = open.begin(); it != open.end(); ++it)
                if (it->x == run.x && it->w == run.w) {
                    run = {it->x, it->y, it->w, it->h + rows};
                    open.erase(it);
                    break;
                }
            next.push_back(run);
        }
        // What is left in open found no match in this band, so it can grow no further.
        pieces.insert(pieces.end(), open.begin(), open.end());
        open = std::move(next);
    }
    // Runs that reach the last band are still open when the loop ends.
    pieces.insert(pieces.end(), open.begin(), open.end());
    return pieces;
}

}  // namespace

PixelFormat Texture2D::s_eDefaultFormat = PixelFormat::RGBA8888;

void setTextureRenderer(NativeRenderer* renderer) {
    s_pRenderer = sdl(renderer);
    SDL_RendererInfo info;
    // Stays false for a null renderer or when SDL cannot describe it, and uploads then keep no
    // survey.
    s_bSoftware =
        s_pRenderer && SDL_GetRendererInfo(s_pRenderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}
NativeRenderer* textureRenderer() { return native(s_pRenderer); }
bool textureRendererIsSoftware() { return s_bSoftware; }

Texture2D* Texture2D::createFromSurface(NativeImage* image, const std::string& path, PixelSurvey survey) {
    SDL_Surface* surface = sdl(image);
    if (!surface) return nullptr;
    auto* texture = new Texture2D();
    texture->m_strPath = path;
    texture->m_iPixelsWide = surface->w;
    texture->m_iPixelsHigh = surface->h;
    // upload frees the picture whether it succeeds or not, so the failure path has just the
    // texture to delete.
    if (!texture->upload(image, std::move(survey))) {
        delete texture;
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

Texture2D::~Texture2D() {
    uncount();
    // A renderer frees its own textures when it goes; only ours is ours.
    if (m_pOwner == native(s_pRenderer)) {
        m_tints.clear();
        // A texture that was never uploaded has a null owner, which matches when no renderer is
        // set either; the null check covers that case.
        if (m_pTexture) SDL_DestroyTexture(sdl(m_pTexture));
    } else {
        m_tints.abandon();
    }
}

void Texture2D::uncount() {
    // Zero bytes means nothing is counted, so a second call in a row changes nothing.
    if (m_llBytes) uncountTexture(m_eKind, m_llBytes);
    m_llBytes = 0;
}

void Texture2D::setKind(TextureKind kind) {
    if (kind == m_eKind) return;
    // Bytes already counted move from the old kind to the new one, so the later uncount takes them
    // from the right place.
    if (m_llBytes) {
        uncountTexture(m_eKind, m_llBytes);
        countTexture(kind, m_llBytes);
    }
    m_eKind = kind;
}

PixelSurvey surveyPixels(const NativeImage* image) {
    const SDL_Surface* surface = sdl(image);
    PixelSurvey survey;
    survey.done = true;
    // Pixels that cannot be read as 32-bit values with alpha give a survey that is done but claims
    // nothing, and the picture is drawn whole.
    if (surface->format->format != kTexturePixelFormat || !surface->format->Amask) return survey;
    const Uint32 amask = surface->format->Amask;
    bool opaque = true;
    for (int y = 0; y < surface->h && opaque; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x)
            if ((row[x] & amask) != amask) {
                opaque = false;
                break;
            }
    }
    survey.opaque = opaque;
    if (!opaque) {
        const int wide = (surface->w + kSurveyCell - 1) / kSurveyCell;
        const int high = (surface->h + kSurveyCell - 1) / kSurveyCell;
        survey.cellsWide = wide;
        survey.visibleCells.assign(static_cast<size_t>(wide) * static_cast<size_t>(high), 0);
        // Starts again from the first row, because the opaque test stopped at the first pixel that
        // was not opaque.
        for (int y = 0; y < surface->h; ++y) {
            const auto* row =
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
            std::uint8_t* cells = survey.visibleCells.data() + static_cast<size_t>(y / kSurveyCell) * wide;
            for (int x = 0; x < surface->w; ++x)
                if (row[x] & amask) cells[x / kSurveyCell] = 1;
        }
    }
    const long long area = static_cast<long long>(surface->w) * surface->h;
    if (opaque || area < kPieceMinimumPixels || area > kPieceMaximumPixels) return survey;
    std::vector<PixelRect> pieces = visibleCells(surface);
    long long covered = 0;
    for (const PixelRect& piece : pieces) covered += static_cast<long long>(piece.w) * piece.h;
    // The pieces do not overlap, so their sum is the true area drawn. A 512 by 512 image has
    // 262144 pixels, and its pieces are kept when they cover 196608 or fewer.
    if (static_cast<float>(covered) <= (1.0f - kPieceMinimumSaving) * static_cast<float>(area))
        survey.pieces = std::move(pieces);
    return survey;
}

bool Texture2D::upload(NativeImage* image, PixelSurvey survey) {
    SDL_Surface* surface = sdl(image);
    bool ok = true;
    if (s_pRenderer) {
        // Pictures decoded on a worker come converted already.
        SDL_Surface* rgba = surface->format->format == kTexturePixelFormat
                                ? surface
                                : SDL_ConvertSurfaceFormat(surface, kTexturePixelFormat, 0);
        if (rgba) {
            // Only the software renderer draws by it.
            if (!s_bSoftware)
                survey = {};
            else if (rgba != surface || !survey.done)
                survey = surveyPixels(native(rgba));
            // A survey handed in is used only if it was read from this very surface; one read
            // before a conversion is replaced by a fresh one.
            m_bOpaque = survey.opaque;
            m_vPieces = std::move(survey.pieces);
            m_iCellsWide = survey.cellsWide;
            m_vVisibleCells = std::move(survey.visibleCells);
            SDL_Texture* made = SDL_CreateTextureFromSurface(s_pRenderer, rgba);
            if (rgba != surface) SDL_FreeSurface(rgba);
            if (made) {
                // The same ownership test as in the destructor: after a change of renderer the old
                // handle is dropped, not destroyed.
                if (m_pOwner == native(s_pRenderer)) {
                    m_tints.clear();
                    if (m_pTexture) SDL_DestroyTexture(sdl(m_pTexture));
                } else {
                    m_tints.abandon();
                }
                // Must come before m_llBytes is overwritten, or the old texture's bytes would stay
                // in the total.
                uncount();
                m_pTexture = native(made);
                // Incremented before use, so the first upload gets 1 and 0 keeps meaning none.
                m_uSerial = ++s_uSerials;
                m_pOwner = native(s_pRenderer);
                m_llBytes = nativeTextureBytes(m_pTexture);
                countTexture(m_eKind, m_llBytes);
                SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(made, SDL_ScaleModeLinear);
            } else {
                ok = false;
            }
        } else {
            ok = false;
        }
        if (!ok)
            logPrint(LogPriority::Warn, kDefaultLogTag, "Cannot upload texture %s: %s", m_strPath.c_str(),
                     SDL_GetError());
    }
    // Reached with or without a renderer, so the caller must not use the picture after this call.
    SDL_FreeSurface(surface);
    return ok;
}

bool Texture2D::trimToVisible(PixelRect& r) const {
    // Without a grid, or for a rectangle that is empty or leaves the image, r stays as it is and
    // counts as visible. This also keeps the cell indices below in range.
    if (m_vVisibleCells.empty() || m_iCellsWide <= 0 || r.w <= 0 || r.h <= 0 || r.x < 0 || r.y < 0 ||
        r.x + r.w > m_iPixelsWide || r.y + r.h > m_iPixelsHigh)
        return true;
    const int c0 = r.x / kSurveyCell, c1 = (r.x + r.w - 1) / kSurveyCell;
    const int r0 = r.y / kSurveyCell, r1 = (r.y + r.h - 1) / kSurveyCell;
    // The bounds start crossed over, so maxC stays below minC unless some visible cell is found.
    int minC = c1 + 1, maxC = c0 - 1, minR = r1 + 1, maxR = r0 - 1;
    for (int row = r0; row <= r1; ++row) {
        const std::uint8_t* cells = m_vVisibleCells.data() + static_cast<size_t>(row) * m_iCellsWide;
        for (int c = c0; c <= c1; ++c)
            if (cells[c]) {
                minC = std::min(minC, c), maxC = std::max(maxC, c);
                minR = std::min(minR, row), maxR = std::max(maxR, row);
            }
    }
    if (maxC < minC) return false;
    // Clamped to r, since cells may stick out past its edges. With r from 10 to 40, cells 1 to 4
    // are read; if only cells 1 and 2 are visible, the result runs from 10 to 24.
    const int x0 = std::max(r.x, minC * kSurveyCell), x1 = std::min(r.x + r.w, (maxC + 1) * kSurveyCell);
    const int y0 = std::max(r.y, minR * kSurveyCell), y1 = std::min(r.y + r.h, (maxR + 1) * kSurveyCell);
    r = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

bool Texture2D::reload() {
    std::string error;
    SDL_Surface* surface = sdl(loadImageFile(m_strPath, error));
    if (!surface) {
        logPrint(LogPriority::Warn, kDefaultLogTag, "Cannot reload texture %s: %s", m_strPath.c_str(), error.c_str());
        return false;
    }
    // The size is taken anew because the file may have changed; a failed read returned above with
    // the texture untouched.
    m_iPixelsWide = surface->w;
    m_iPixelsHigh = surface->h;
    return upload(native(surface));
}

}  // namespace qe
