#pragma once
// Textures by file name. Synchronous loads decode on the spot; asynchronous
// loads decode on a worker thread and are uploaded and called back on the
// main thread, one call-back per request.

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "engine/Ref.h"
#include "engine/Texture2D.h"

namespace qe {

class TextureCache {
public:
    static TextureCache* inst();
    ~TextureCache();

    // The cached texture, loading it first if needed; nullptr (logged) when
    // the file is missing or not an image.
    Texture2D* addImage(const std::string& name);
    Texture2D* textureForKey(const std::string& name) const;

    // Calls back on the main thread with the texture, or with nullptr when
    // it cannot be loaded. The target is retained until then, so a layer
    // waiting for its textures stays alive. An already cached texture is
    // handed back at once, from inside this call.
    using LoadedCallback = std::function<void(Texture2D*)>;
    void addImageAsync(const std::string& name, Ref* target, LoadedCallback callback);
    // Requests not yet called back.
    int pendingAsyncLoads() const { return m_iPending; }
    // Shutting down: the loads not yet called back never will be. Their
    // targets are let go and their pictures freed (with the main-thread
    // tasks that carry them, see discardMainThreadTasks). A later request
    // starts the worker again.
    void cancelAsyncLoads();

    void removeTexture(Texture2D* texture);
    // Drops textures nobody else holds.
    void removeUnusedTextures();
    void removeAllTextures();
    // Uploads every cached texture again (the renderer was lost).
    void reloadAllTextures();
    size_t size() const { return m_textures.size(); }

private:
    TextureCache() = default;
    struct Job {
        std::string name;
        std::string path;
        RefPtr<Ref> target;
        LoadedCallback callback;
    };
    void startWorker();
    void workerLoop();

    std::map<std::string, RefPtr<Texture2D>> m_textures;
    int m_iPending = 0;

    std::thread m_worker;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    bool m_bStopping = false;
};

}  // namespace qe
