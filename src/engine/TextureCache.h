#pragma once
// Textures by file name. Synchronous loads decode on the spot; asynchronous
// loads decode on a worker thread and are uploaded and called back on the
// main thread, one call-back per request. Images are checked before they are
// decoded (see ImageFile.h). A name that failed to load (missing, damaged,
// too large) is remembered and logged once: later requests fail without
// reading the file again until the cache is reloaded or emptied.

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/Ref.h"
#include "engine/Texture2D.h"

namespace qe {

class TextureCache {
public:
    static TextureCache* inst();
    ~TextureCache();

    // The cached texture, loading it first if needed; nullptr when the file
    // is missing or cannot be used (logged the first time).
    Texture2D* addImage(const std::string& name);
    Texture2D* textureForKey(const std::string& name) const;

    // Calls back on the main thread with the texture, or with nullptr when
    // it cannot be loaded (a remembered failure too: never from inside
    // this call). The target is retained until then, so a layer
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
    // Decode asynchronous loads on the main thread, one picture per frame,
    // instead of on the worker: where there are no threads (the browser).
    static void setInFrameDecoding(bool on) { s_bInFrame = on; }
    // Tests: runs before each asynchronous decode, on the thread that
    // decodes, with the image's name (a test holds a decode back with it,
    // so its completion comes on a later frame). Set it while no load is
    // in flight.
    using DecodeHook = std::function<void(const std::string& name)>;
    static void setDecodeHook(DecodeHook hook) { s_decodeHook = std::move(hook); }

    // Starts decoding these pictures now, each on a thread of its own and
    // before any renderer exists (the first screen's pictures, while the
    // window and its renderer are made). A later addImage of one of them
    // waits for its decode and only uploads it. Names already cached,
    // failed or being decoded are skipped.
    void decodeAhead(const std::vector<std::string>& names);
    // The picture decoded ahead under this name, waiting for it if need be
    // (the caller frees it); nullptr when none was started, or it failed
    // (the failure logged, and remembered as any failed load is).
    NativeImage* takeDecodedAhead(const std::string& name);

    void removeTexture(Texture2D* texture);
    // Drops textures nobody else holds.
    void removeUnusedTextures();
    // A large texture nobody but the cache has held for kIdleFrames goes:
    // a screen's pictures once it has been left for a while (the menus'
    // and the tutorial's in a game, the high-score screen's dark face),
    // megabytes each; a screen that needs one again decodes it again. The
    // director calls it now and then with its frame count. Small pictures
    // stay (the game's loading screen asks for one, and finds it at once).
    static constexpr unsigned long long kIdleFrames = 2 * 60 * 60;  // two minutes at 60 a second
    static constexpr long long kIdleFromBytes = 1 << 20;
    void releaseIdle(unsigned long long frame);
    // Also forgets the failures, so each name is tried again.
    void removeAllTextures();
    // Uploads every cached texture again (the renderer was lost), and lets
    // the names that failed be tried again (their files may be back).
    void reloadAllTextures();
    size_t size() const { return m_textures.size(); }
    bool hasFailed(const std::string& name) const { return m_failed.count(name) != 0; }

private:
    TextureCache() = default;
    struct Decoded {
        std::string path;
        NativeImage* surface = nullptr;
        std::string error;
        PixelSurvey survey;  // read on the decoder
    };
    // Waits for the decode ahead of `name` and takes it; no surface (and no
    // path) when none was started.
    Decoded takeAhead(const std::string& name);
    // A decode that failed: logged and remembered, as any failed load is.
    void decodeFailed(const std::string& name, const std::string& path, const std::string& error);
    // Waits for and frees every decode ahead nobody took.
    void dropDecodedAhead();
    struct Job {
        std::string name;
        std::string path;
        RefPtr<Ref> target;
        LoadedCallback callback;
        bool survey = false;  // read the pixels for the software renderer
    };
    void startWorker();
    void workerLoop();
    // Decodes one job and hands the texture to its call-back on the main thread.
    void decodeJob(Job job);
    // Main thread: decodes the oldest queued job and comes back next frame for the rest.
    void decodeNextInFrame();
    void queueInFrame();  // a decodeNextInFrame posted, unless one is
    // Main thread: the texture made from a decoded picture (which it takes),
    // or nullptr with the failure logged and remembered.
    Texture2D* finishLoad(const std::string& name, const std::string& path, NativeImage* surface,
                          const std::string& error, PixelSurvey survey = {});

    std::map<std::string, RefPtr<Texture2D>> m_textures;
    std::set<std::string> m_failed;
    std::map<std::string, std::future<Decoded>> m_ahead;
    int m_iPending = 0;

    std::thread m_worker;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    bool m_bStopping = false;
    bool m_bInFrameQueued = false;  // a decodeNextInFrame is posted
    bool m_bSaidNoWorker = false;   // a worker could not be made, and the log says so
    static inline DecodeHook s_decodeHook;
#ifdef __EMSCRIPTEN__
    static inline bool s_bInFrame = true;
#else
    static inline bool s_bInFrame = false;
#endif
};

}  // namespace qe
