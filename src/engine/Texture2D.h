#pragma once
// An image uploaded to the renderer. All art is authored at twice its size
// in points, so a texture's content size in points is its pixel size
// divided by kContentScale.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Canvas.h"
#include "engine/Geometry.h"
#include "engine/NativeHandles.h"
#include "engine/Ref.h"
#include "engine/TextureMemory.h"
#include "engine/TintCache.h"

namespace qe {

inline constexpr float kContentScale = 2.0f;

// Pixel formats the game asks for; we always keep 32-bit RGBA, the format
// is remembered only so callers can set and restore it.
enum class PixelFormat { RGBA8888 = 1, RGBA4444 = 7 };

// What the software renderer can leave out of an image, read from its
// pixels in the textures' format: any thread may read it (the decoders do,
// beside the main thread).
struct PixelSurvey {
    bool done = false;    // false: not read yet
    bool opaque = false;  // every pixel fully opaque
    std::vector<PixelRect> pieces;
    // Cells of kSurveyCell pixels a side, row by row: 1 where a pixel is
    // not fully transparent (empty: not read, or opaque).
    int cellsWide = 0;
    std::vector<std::uint8_t> visibleCells;
};
inline constexpr int kSurveyCell = 8;
PixelSurvey surveyPixels(const NativeImage* image);

class Texture2D : public Ref {
public:
    // Takes a decoded picture (any format); converts it and uploads it when
    // a renderer is present. Without one the texture keeps only its size,
    // which is all that logic needs. The picture is freed here. A survey
    // already read from it (on a decoder) is taken as it is.
    static Texture2D* createFromSurface(NativeImage* image, const std::string& path, PixelSurvey survey = {});
    ~Texture2D() override;

    int pixelsWide() const { return m_iPixelsWide; }
    int pixelsHigh() const { return m_iPixelsHigh; }
    Size contentSize() const { return {m_iPixelsWide / kContentScale, m_iPixelsHigh / kContentScale}; }
    NativeTexture* nativeTexture() const { return m_pTexture; }
    const std::string& path() const { return m_strPath; }

    // Known on the software renderer only (false elsewhere): every pixel
    // is fully opaque.
    bool isOpaque() const { return m_bOpaque; }
    // A number no other upload ever has (0: none yet): what a renderer keeps
    // drawn from this picture is known by it, not by an address that a later
    // texture may take.
    unsigned serial() const { return m_uSerial; }
    // On the software renderer, for a large image that is mostly clear
    // (the HUD frame): rectangles in pixels that hold every pixel that is
    // not fully transparent. Empty when the whole image is worth drawing.
    const std::vector<PixelRect>& visiblePieces() const { return m_vPieces; }
    // On the software renderer: r shrunk to the whole cells of it that hold
    // a pixel that is not fully transparent (what a blended copy of the
    // rest leaves as it was); false when it holds none.
    bool trimToVisible(PixelRect& r) const;
    // The software renderer's tinted copies of this texture.
    TintCache& tints() { return m_tints; }
    // What the texture is counted as in the live texture bytes (a picture
    // unless said otherwise: a font's pages say so).
    void setKind(TextureKind kind);
    TextureKind kind() const { return m_eKind; }
    // Its pixels' bytes in the renderer (0 without one).
    long long bytes() const { return m_llBytes; }
    // The texture cache's note of the frame since which only it holds the
    // texture (0: someone else does).
    unsigned long long unheldSince() const { return m_uUnheldSince; }
    void setUnheldSince(unsigned long long frame) { m_uUnheldSince = frame; }

    // Re-creates the renderer texture from the file (the renderer was lost
    // or replaced). False when the file can no longer be read.
    bool reload();

    static void setDefaultAlphaPixelFormat(PixelFormat format) { s_eDefaultFormat = format; }
    static PixelFormat defaultAlphaPixelFormat() { return s_eDefaultFormat; }

private:
    Texture2D() = default;
    bool upload(NativeImage* image, PixelSurvey survey = {});
    // Forgets the renderer texture's pixels in the live texture bytes.
    void uncount();

    NativeTexture* m_pTexture = nullptr;
    NativeRenderer* m_pOwner = nullptr;  // the renderer m_pTexture belongs to
    int m_iPixelsWide = 0;
    int m_iPixelsHigh = 0;
    std::string m_strPath;
    bool m_bOpaque = false;
    unsigned m_uSerial = 0;
    std::vector<PixelRect> m_vPieces;
    int m_iCellsWide = 0;
    std::vector<std::uint8_t> m_vVisibleCells;
    TintCache m_tints;
    TextureKind m_eKind = TextureKind::Picture;
    long long m_llBytes = 0;
    unsigned long long m_uUnheldSince = 0;
    static PixelFormat s_eDefaultFormat;
};

// The renderer textures are made on; set by the runner (null in pure logic
// tests, where textures keep only their sizes).
void setTextureRenderer(NativeRenderer* renderer);
NativeRenderer* textureRenderer();
// Whether that renderer is the software one, the only one that draws by
// a picture's PixelSurvey.
bool textureRendererIsSoftware();
// The format every texture is converted to. ARGB8888 is the software
// renderer's own: blits between pictures of one layout take the fast
// paths, and the GL renderers take it as it is. (32-bit ARGB, alpha in the
// top byte; its value is checked against the library's own where that is
// seen.)
inline constexpr unsigned kTexturePixelFormat = 0x16362004u;

}  // namespace qe
