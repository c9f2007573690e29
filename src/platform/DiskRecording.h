#pragma once
// A recording of the mix through SDL's disk driver, held to the game's clock.
//
// The driver's thread mixes a buffer under SDL's device lock, then writes it
// out and sleeps, with the lock let go. Holding the mixer back inside the
// locked part would also hold back every sound call the game makes, so the
// recording is held back where it writes: the driver writes into a pipe and
// our own thread copies the pipe into the file, never further than the game
// has played. A full pipe stops the driver in its write, with SDL's lock
// free, so the mixer runs at most the pipe's few kilobytes and the buffer in
// hand ahead of the game, however busy the machine is.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

namespace qe {

class DiskRecording {
public:
    ~DiskRecording();

    // Before the device opens: points the driver at the pipe instead of the
    // file it was told (SDL_DISKAUDIOFILE), which this opens. False when no
    // pipe could be made here: the driver then writes the file unpaced.
    bool prepare();
    // Once the device has opened (or failed to): the driver holds the pipe
    // now; the copying starts. `frameBytes` is one frame of every channel.
    void opened(bool ok, int frameBytes);

    // Lets the copy reach `frames` frames of play.
    void allow(double frames);
    // Lets the copy run free: the device is closing, or the game stopped
    // waiting for the mixer.
    void release();
    // After the device has closed: the rest of the pipe goes to the file.
    void finish();

    // Waits until the file holds `frames` frames (false: not within `patience`).
    bool waitFor(double frames, std::chrono::milliseconds patience);
    unsigned long long recordedFrames() const;

private:
    void copy();
    unsigned long long bytesOf(double frames) const;

    std::string m_strFile;
    std::string m_strSavedVariable;
    bool m_bHadVariable = false;
    int m_iReadFd = -1;
    int m_iWriteFd = -1;
    int m_iFrameBytes = 8;
    std::FILE* m_pFile = nullptr;
    std::thread m_copier;

    mutable std::mutex m_mutex;
    std::condition_variable m_cvAllowed;
    std::condition_variable m_cvRecorded;
    double m_dAllowedFrames = 0.0;
    bool m_bFree = false;
    unsigned long long m_ullRecorded = 0;
};

}  // namespace qe
