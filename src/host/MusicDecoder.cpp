#include "host/MusicDecoder.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <memory>

#include "engine/MainThread.h"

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

// Reports a decode (just made on this thread) on the main thread. Shutting
// down, or a signal stopping the game, may drop the task before it runs;
// the chunk is then freed with it.
void postDecoded(MusicDecoder::Done done, Mix_Chunk* decoded) {
    auto pending = std::make_shared<PendingChunk>(decoded);
    std::string error = decoded ? std::string() : std::string(Mix_GetError());  // the error is per thread
    qe::postToMainThread([done = std::move(done), pending, error = std::move(error)] {
        Mix_Chunk* chunk = pending->chunk;
        pending->chunk = nullptr;  // the receiver owns it now
        done(chunk, error);
    });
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

void MusicDecoder::decode(std::string path, Done done) {
    if (s_bSynchronous) {
        postDecoded(std::move(done), Mix_LoadWAV(path.c_str()));
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_vJobs.push_back({std::move(path), std::move(done)});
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
        postDecoded(std::move(job.done), Mix_LoadWAV(job.strPath.c_str()));
    }
    // SDL keeps per-thread data (its error text) that it frees by itself
    // only for threads it started.
    SDL_TLSCleanup();
}

}  // namespace qhost
