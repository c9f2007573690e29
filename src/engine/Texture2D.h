#pragma once
// An image uploaded to the renderer. All art is authored at twice its size
// in points, so a texture's content size in points is its pixel size
// divided by kContentScale.

#include <string>

#include "engine/Geometry.h"
#include "engine/Ref.h"

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace qe {

inline constexpr float kContentScale = 2.0f;

// Pixel formats the game asks for; we always keep 32-bit RGBA, the format
// is remembered only so callers can set and restore it.
enum class PixelFormat { RGBA8888 = 1, RGBA4444 = 7 };

class Texture2D : public Ref {
public:
    // Takes a decoded surface (any format); converts it and uploads it when
    // a renderer is present. Without one the texture keeps only its size,
    // which is all that logic needs. The surface is freed here.
    static Texture2D* createFromSurface(SDL_Surface* surface, const std::string& path);
    ~Texture2D() override;

    int pixelsWide() const { return m_iPixelsWide; }
    int pixelsHigh() const { return m_iPixelsHigh; }
    Size contentSize() const { return {m_iPixelsWide / kContentScale, m_iPixelsHigh / kContentScale}; }
    SDL_Texture* sdlTexture() const { return m_pTexture; }
    const std::string& path() const { return m_strPath; }

    // Re-creates the renderer texture from the file (the renderer was lost
    // or replaced). False when the file can no longer be read.
    bool reload();

    static void setDefaultAlphaPixelFormat(PixelFormat format) { s_eDefaultFormat = format; }
    static PixelFormat defaultAlphaPixelFormat() { return s_eDefaultFormat; }

private:
    Texture2D() = default;
    bool upload(SDL_Surface* surface);

    SDL_Texture* m_pTexture = nullptr;
    SDL_Renderer* m_pOwner = nullptr;  // the renderer m_pTexture belongs to
    int m_iPixelsWide = 0;
    int m_iPixelsHigh = 0;
    std::string m_strPath;
    static PixelFormat s_eDefaultFormat;
};

// The renderer textures are made on; set by the runner (null in pure logic
// tests, where textures keep only their sizes).
void setTextureRenderer(SDL_Renderer* renderer);
SDL_Renderer* textureRenderer();

}  // namespace qe
