#include "engine/Texture2D.h"

#include <SDL.h>
#include "engine/ImageFile.h"
#include "engine/Log.h"

namespace qe {

namespace {
SDL_Renderer* s_pRenderer = nullptr;
}

PixelFormat Texture2D::s_eDefaultFormat = PixelFormat::RGBA8888;

void setTextureRenderer(SDL_Renderer* renderer) { s_pRenderer = renderer; }
SDL_Renderer* textureRenderer() { return s_pRenderer; }

Texture2D* Texture2D::createFromSurface(SDL_Surface* surface, const std::string& path) {
    if (!surface) return nullptr;
    auto* texture = new Texture2D();
    texture->m_strPath = path;
    texture->m_iPixelsWide = surface->w;
    texture->m_iPixelsHigh = surface->h;
    if (!texture->upload(surface)) {
        delete texture;
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

Texture2D::~Texture2D() {
    // A renderer frees its own textures when it goes; only ours is ours.
    if (m_pTexture && m_pOwner == s_pRenderer) SDL_DestroyTexture(m_pTexture);
}

bool Texture2D::upload(SDL_Surface* surface) {
    bool ok = true;
    if (s_pRenderer) {
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
        if (rgba) {
            SDL_Texture* made = SDL_CreateTextureFromSurface(s_pRenderer, rgba);
            SDL_FreeSurface(rgba);
            if (made) {
                if (m_pTexture && m_pOwner == s_pRenderer) SDL_DestroyTexture(m_pTexture);
                m_pTexture = made;
                m_pOwner = s_pRenderer;
                SDL_SetTextureBlendMode(m_pTexture, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(m_pTexture, SDL_ScaleModeLinear);
            } else {
                ok = false;
            }
        } else {
            ok = false;
        }
        if (!ok) logPrint(LogPriority::Warn, kDefaultLogTag, "Cannot upload texture %s: %s", m_strPath.c_str(), SDL_GetError());
    }
    SDL_FreeSurface(surface);
    return ok;
}

bool Texture2D::reload() {
    std::string error;
    SDL_Surface* surface = loadImageFile(m_strPath, error);
    if (!surface) {
        logPrint(LogPriority::Warn, kDefaultLogTag, "Cannot reload texture %s: %s", m_strPath.c_str(), error.c_str());
        return false;
    }
    m_iPixelsWide = surface->w;
    m_iPixelsHigh = surface->h;
    return upload(surface);
}

}  // namespace qe
