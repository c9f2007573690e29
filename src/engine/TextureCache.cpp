#include "engine/TextureCache.h"

#include <SDL_image.h>

#include <memory>
#include <new>
#include <system_error>

#include "engine/ImageFile.h"
#include "engine/Log.h"
#include "engine/MainThread.h"
#include "engine/Resources.h"
#include "engine/sdl/NativeSdl.h"

namespace qe {

TextureCache* TextureCache::inst() {
    static TextureCache cache;
    return &cache;
}

namespace {

// A decoded picture on its way to the main thread; freed if it never gets
// there (the task is dropped at shutdown).
struct DecodedSurface {
    NativeImage* surface = nullptr;
    PixelSurvey survey;
    DecodedSurface(NativeImage* s, bool read) : surface(s) {
        if (surface && read) survey = surveyPixels(surface);
    }
    ~DecodedSurface() {
        if (surface) SDL_FreeSurface(sdl(surface));
    }
    DecodedSurface(const DecodedSurface&) = delete;
    DecodedSurface& operator=(const DecodedSurface&) = delete;
    NativeImage* take() {
        NativeImage* out = surface;
        surface = nullptr;
        return out;
    }
};

// Decodes and converts to the textures' own format, off the main thread:
// the upload that follows is then only a copy to the renderer.
NativeImage* decodeForUpload(const std::string& path, std::string& error) {
    SDL_Surface* surface = sdl(loadImageFile(path, error));
    if (!surface || surface->format->format == kTexturePixelFormat) return native(surface);
    if (SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, kTexturePixelFormat, 0)) {
        SDL_FreeSurface(surface);
        return native(converted);
    }
    return native(surface);  // the upload tries again, and says why it fails
}

}  // namespace

TextureCache::~TextureCache() {
    dropDecodedAhead();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStopping = true;
    }
    m_wake.notify_all();
    if (m_worker.joinable()) m_worker.join();
}

void TextureCache::cancelAsyncLoads() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStopping = true;
    }
    m_wake.notify_all();
    if (m_worker.joinable()) m_worker.join();
    std::deque<Job> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        dropped.swap(m_jobs);
        m_bStopping = false;
        m_bInFrameQueued = false;  // its task goes with the discarded ones
    }
    m_iPending = 0;
    dropDecodedAhead();
}

void TextureCache::decodeAhead(const std::vector<std::string>& names) {
    if (s_bInFrame) return;  // no threads to decode on
    // SDL_image counts its decoders' set-up in a plain variable: do it here,
    // before threads decode side by side.
    IMG_Init(IMG_INIT_PNG);
    for (const std::string& name : names) {
        if (name.empty() || textureForKey(name) || hasFailed(name) || m_ahead.count(name)) continue;
        const std::string path = Resources::inst().fullPath(name);
        if (path.empty()) continue;  // reported when it is asked for
        // No room for a thread: it decodes when it is asked for.
        try {
            m_ahead[name] = std::async(std::launch::async, [path] {
                Decoded decoded;
                decoded.path = path;
                try {
                    decoded.surface = decodeForUpload(path, decoded.error);
                    // Read here, beside the main thread, not as it uploads: the
                    // renderer is not made yet, and a GL one leaves the survey unused.
                    if (decoded.surface) decoded.survey = surveyPixels(decoded.surface);
                } catch (const std::bad_alloc&) {
                    if (decoded.surface) SDL_FreeSurface(sdl(decoded.surface));
                    decoded.surface = nullptr;
                    decoded.error = "out of memory";
                }
                SDL_TLSCleanup();  // as the worker does: a thread SDL did not start
                return decoded;
            });
        } catch (const std::system_error&) {
            continue;
        }
    }
}

TextureCache::Decoded TextureCache::takeAhead(const std::string& name) {
    auto it = m_ahead.find(name);
    if (it == m_ahead.end()) return {};
    Decoded decoded = it->second.get();
    m_ahead.erase(it);
    return decoded;
}

NativeImage* TextureCache::takeDecodedAhead(const std::string& name) {
    if (!m_ahead.count(name)) return nullptr;
    const Decoded decoded = takeAhead(name);
    if (!decoded.surface) decodeFailed(name, decoded.path, decoded.error);
    return decoded.surface;
}

void TextureCache::decodeFailed(const std::string& name, const std::string& path, const std::string& error) {
    logPrint(LogPriority::Warn, kDefaultLogTag, "Cannot decode image %s: %s", path.c_str(), error.c_str());
    m_failed.insert(name);
}

void TextureCache::dropDecodedAhead() {
    for (auto& [name, decode] : m_ahead) {
        Decoded decoded = decode.get();
        if (decoded.surface) SDL_FreeSurface(sdl(decoded.surface));
    }
    m_ahead.clear();
}

Texture2D* TextureCache::textureForKey(const std::string& name) const {
    auto it = m_textures.find(name);
    return it == m_textures.end() ? nullptr : it->second.get();
}

Texture2D* TextureCache::addImage(const std::string& name) {
    if (Texture2D* cached = textureForKey(name)) return cached;
    if (hasFailed(name)) return nullptr;
    if (m_ahead.count(name)) {
        Decoded decoded = takeAhead(name);
        return finishLoad(name, decoded.path, decoded.surface, decoded.error, std::move(decoded.survey));
    }
    const std::string path = Resources::inst().fullPath(name);
    std::string error;
    NativeImage* surface = path.empty() ? nullptr : loadImageFile(path, error);
    return finishLoad(name, path, surface, error);
}

Texture2D* TextureCache::finishLoad(const std::string& name, const std::string& path, NativeImage* surface,
                                    const std::string& error, PixelSurvey survey) {
    Texture2D* texture = nullptr;
    if (path.empty()) {
        logPrint(LogPriority::Warn, kDefaultLogTag, "Image not found: %s", name.c_str());
    } else if (!surface) {
        decodeFailed(name, path, error);
    } else {
        texture = Texture2D::createFromSurface(surface, path, std::move(survey));  // logs an upload that fails
    }
    if (texture) {
        m_textures[name] = texture;
        m_failed.erase(name);
    } else {
        m_failed.insert(name);
    }
    return texture;
}

void TextureCache::addImageAsync(const std::string& name, Ref* target, LoadedCallback callback) {
    if (Texture2D* cached = textureForKey(name)) {
        if (callback) callback(cached);
        return;
    }
    ++m_iPending;
    if (hasFailed(name)) {
        // Answered as a failed decode would be: on the main thread, later.
        postToMainThread("texture:" + name,
                         [this, target = RefPtr<Ref>(target), callback = std::move(callback)]() mutable {
                             if (m_iPending > 0) --m_iPending;
                             if (callback) callback(nullptr);
                             target.reset();
                         });
        return;
    }
    startWorker();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Known here, on the main thread: a renderer that draws every
        // pixel (the browser's) needs no survey, on a decoder or in a frame.
        m_jobs.push_back(
            {name, Resources::inst().fullPath(name), target, std::move(callback), textureRendererIsSoftware()});
    }
    m_wake.notify_one();
}

void TextureCache::decodeJob(Job job) {
    // Decoding is the slow part and touches no renderer state. In a tight
    // address space it may run out of memory: that picture fails, as a
    // damaged one does, and the loader goes on with the next.
    std::string error;
    NativeImage* surface = nullptr;
    std::shared_ptr<DecodedSurface> decoded;
    try {
        if (s_decodeHook) s_decodeHook(job.name);
        if (!job.path.empty()) surface = decodeForUpload(job.path, error);
        decoded = std::make_shared<DecodedSurface>(surface, job.survey);
    } catch (const std::bad_alloc&) {
        if (surface) SDL_FreeSurface(sdl(surface));  // nothing owns it yet
        error = "out of memory";
    }
    if (!decoded) decoded = std::make_shared<DecodedSurface>(nullptr, false);
    std::string label = "texture:" + job.name;
    postToMainThread(std::move(label), [this, job = std::move(job), decoded, error = std::move(error)]() mutable {
        if (m_iPending > 0) --m_iPending;
        Texture2D* texture = textureForKey(job.name);
        // Loaded meanwhile: the decoded copy goes with the task. Failed
        // meanwhile (an earlier request for the same name): said once.
        if (!texture && (decoded->surface || !hasFailed(job.name)))
            texture = finishLoad(job.name, job.path, decoded->take(), error, std::move(decoded->survey));
        if (job.callback) job.callback(texture);
        job.target.reset();
    });
}

void TextureCache::decodeNextInFrame() {
    m_bInFrameQueued = false;
    Job job;
    bool more = false;
    {
        // A worker may have started since (one that could not be made at first).
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_jobs.empty()) return;
        job = std::move(m_jobs.front());
        m_jobs.pop_front();
        more = !m_jobs.empty();
    }
    decodeJob(std::move(job));
    if (more) queueInFrame();
}

void TextureCache::queueInFrame() {
    if (m_bInFrameQueued) return;
    m_bInFrameQueued = true;
    postToMainThread([this] { decodeNextInFrame(); });
}

void TextureCache::startWorker() {
    if (s_bInFrame) {
        queueInFrame();
        return;
    }
    if (m_worker.joinable()) return;
    try {
        m_worker = std::thread([this] { workerLoop(); });
    } catch (const std::system_error& e) {
        // No room for a thread (a tight address space, a process limit):
        // the pictures decode between frames, as where there are no threads.
        if (!m_bSaidNoWorker)
            logPrint(LogPriority::Warn, kDefaultLogTag, "No thread to load pictures on (%s); they load between frames",
                     e.what());
        m_bSaidNoWorker = true;
        queueInFrame();
    }
}

void TextureCache::workerLoop() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_bStopping || !m_jobs.empty(); });
            if (m_bStopping) break;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        decodeJob(std::move(job));
    }
    // SDL keeps per-thread data (the text of the last error, set by every
    // failed decode) that it frees by itself only for threads it started.
    SDL_TLSCleanup();
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = m_textures.begin(); it != m_textures.end(); ++it) {
        if (it->second.get() == texture) {
            m_textures.erase(it);
            return;
        }
    }
}

void TextureCache::removeUnusedTextures() {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->second->refCount() == 1)
            it = m_textures.erase(it);
        else
            ++it;
    }
}

void TextureCache::releaseIdle(unsigned long long frame) {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        Texture2D* texture = it->second.get();
        if (texture->refCount() > 1 || texture->bytes() < kIdleFromBytes) {
            texture->setUnheldSince(0);
        } else if (texture->unheldSince() == 0) {
            texture->setUnheldSince(frame);
        } else if (frame - texture->unheldSince() >= kIdleFrames) {
            it = m_textures.erase(it);
            continue;
        }
        ++it;
    }
}

void TextureCache::removeAllTextures() {
    dropDecodedAhead();
    m_textures.clear();
    m_failed.clear();
}

void TextureCache::reloadAllTextures() {
    m_failed.clear();
    for (auto& [name, texture] : m_textures) texture->reload();
}

}  // namespace qe
