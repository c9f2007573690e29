#include "host/MusicDecoder.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <memory>

#include "engine/MainThread.h"
#include "platform/SoundBank.h"
#ifdef __EMSCRIPTEN__
#include "platform/BrowserSoundDecoder.h"
#include "platform/RemoteAssets.h"
#endif

namespace qhost {

namespace {

// A decoded chunk on its way to the main thread; freed if it never gets
// there (the task is dropped at shutdown).
struct PendingChunk {
    Mix_Chunk* chunk = nullptr;
    explicit PendingChunk(Mix_Chunk* c) : chunk(c) {}
    ~PendingChunk() {
        if (chunk) Mix_FreeChunk(chunk);
    }
    PendingChunk(const PendingChunk&) = delete;
    PendingChunk& operator=(const PendingChunk&) = delete;
};

// Queues a decoded chunk for the main thread. It rides in a holder, so a
// task that never runs (a run that stops on the frame the decode was
// posted) still frees it.
void post(Mix_Chunk* decoded, std::string error, MusicDecoder::Done done, std::string label) {
    auto pending = std::make_shared<PendingChunk>(decoded);
    qe::postToMainThread(std::move(label), [done = std::move(done), pending, error = std::move(error)] {
        Mix_Chunk* chunk = pending->chunk;
        pending->chunk = nullptr;  // the receiver owns it now
        done(chunk, error);
    });
}

// Decodes here and queues the result. The mixer's error is per thread:
// read here, on the decoding thread.
void decodeAndPost(const std::string& path, MusicDecoder::Done done, std::string label) {
    Mix_Chunk* chunk = qe::decodeSoundFile(path);
    post(chunk, chunk ? std::string() : std::string(Mix_GetError()), std::move(done), std::move(label));
}

}  // namespace

MusicDecoder::~MusicDecoder() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStopping = true;
        m_vJobs.clear();
    }
    m_wake.notify_all();
    if (m_worker.joinable()) m_worker.join();
}

void MusicDecoder::decode(std::string path, Done done, std::string label) {
#ifdef __EMSCRIPTEN__
    // No threads in the page: the file (fetched first if it is not here)
    // is decoded by the browser, off the main thread, where it can be; else
    // here. A run that must take the same frames every time decodes here,
    // and so does a playback: it may wait for the completion on its
    // recorded frame, holding the page, whose browser decode then never ends.
    qe::fetchRemoteAsset(path, [path, done = std::move(done), label = std::move(label)](bool) mutable {
        if (s_bSynchronous || qe::labelledTasksHeld()) {
            decodeAndPost(path, std::move(done), std::move(label));
            return;
        }
        qe::decodeSoundInBrowser(path.c_str(),
                                 [path, done = std::move(done), label = std::move(label)](Mix_Chunk* chunk) mutable {
                                     if (chunk)
                                         post(chunk, std::string(), std::move(done), std::move(label));
                                     else
                                         decodeAndPost(path, std::move(done), std::move(label));
                                 });
    });
    return;
#endif
    if (s_bSynchronous) {
        decodeAndPost(path, std::move(done), std::move(label));
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_vJobs.push_back({std::move(path), std::move(label), std::move(done)});
        if (!m_worker.joinable()) m_worker = std::thread(&MusicDecoder::run, this);
    }
    m_wake.notify_one();
}

void MusicDecoder::cancelQueued() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_vJobs.clear();
}

void MusicDecoder::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_bStopping || !m_vJobs.empty(); });
            if (m_bStopping) break;
            job = std::move(m_vJobs.front());
            m_vJobs.pop_front();
        }
        // Decoding converts to the open device's format; the mixer only reads
        // its spec here, which changes only when the device is reopened.
        decodeAndPost(job.strPath, std::move(job.done), std::move(job.strLabel));
    }
    // SDL keeps per-thread data (its error text) that it frees by itself
    // only for threads it started.
    SDL_TLSCleanup();
}

}  // namespace qhost
