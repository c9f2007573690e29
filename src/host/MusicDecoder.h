#pragma once
// Decodes audio files into mixer chunks on a worker thread, one at a time,
// so a music layer of several megabytes never stalls a frame. Each result is
// handed back on the main thread through the main-thread queue.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

struct Mix_Chunk;

namespace qhost {

class MusicDecoder {
public:
    // Runs on the main thread with the decoded chunk, which it then owns, or
    // with nullptr and the mixer's reason when the file could not be decoded.
    using Done = std::function<void(Mix_Chunk* chunk, const std::string& error)>;

    MusicDecoder() = default;
    // Drops what has not started and waits for the decode in progress.
    ~MusicDecoder();
    MusicDecoder(const MusicDecoder&) = delete;
    MusicDecoder& operator=(const MusicDecoder&) = delete;

    // `label` marks the completion for recordings (see MainThread.h).
    void decode(std::string path, Done done, std::string label = std::string());
    // Decode on the calling thread instead, reporting on the next frame all
    // the same: a headless run then takes the same frames every time,
    // however busy the machine is (the game's layers start on reports).
    static void setSynchronous(bool on) { s_bSynchronous = on; }
    static bool synchronous() { return s_bSynchronous; }
    // Forgets every decode that has not started yet.
    void cancelQueued();

private:
    struct Job {
        std::string strPath;
        std::string strLabel;
        Done done;
    };
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_vJobs;
    bool m_bStopping = false;
    std::thread m_worker;  // started with the first job
    static inline bool s_bSynchronous = false;
};

}  // namespace qhost
