/*
 * Paces a disk recording by standing between SDL's disk driver and its file with a pipe and a
 * copying thread. prepare makes the pipe and redirects the driver through an environment variable,
 * opened restores that variable and starts the thread, and allow raises the limit up to which the
 * thread reads. release lifts the limit, and finish waits for the thread and closes what is left.
 * The mutex guards the allowance, the free flag and the byte count; one condition variable wakes
 * the copier, the other wakes those waiting for progress.
 */
#include "platform/DiskRecording.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "engine/Log.h"

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <unistd.h>
#define QUOVANA_HAVE_PIPES 1
#endif

namespace qe {

namespace {

// SDL's disk driver's own name for its file when none is given.
constexpr const char* kDriverDefaultFile = "sdlaudio.raw";
constexpr const char* kFileVariable = "SDL_DISKAUDIOFILE";

}  // namespace

DiskRecording::~DiskRecording() {
    // The order matters: a copier still waiting for its allowance would never end, and finish
    // would hang in join. The join also needs the driver to have closed its end of the pipe, so
    // the device has to be closed first.
    release();
    finish();
}

bool DiskRecording::prepare() {
#if defined(QUOVANA_HAVE_PIPES)
    const char* given = std::getenv(kFileVariable);
    // Kept apart from the saved text so that opened can unset a variable that was not there
    // before, instead of leaving it set.
    m_bHadVariable = given != nullptr;
    m_strSavedVariable = given ? given : "";
    m_strFile = given ? given : kDriverDefaultFile;
    int fds[2];
    if (pipe(fds) != 0) {
        logPrint(LogPriority::Warn, kDefaultLogTag, "Mix: no pipe for the recording (errno %d); not paced", errno);
        return false;
    }
    // On failure the environment is still untouched, so the driver goes to its usual file by
    // itself.
    m_pFile = std::fopen(m_strFile.c_str(), "wb");
    if (!m_pFile) {
        close(fds[0]);
        close(fds[1]);
        return false;  // the driver fails on it too, and says so
    }
    // A child process that inherited the write end would hold the pipe open, and the copier would
    // not see its end.
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    fcntl(fds[1], F_SETFD, FD_CLOEXEC);
#if defined(F_SETPIPE_SZ)
    // As small as the kernel allows (a page): the less it holds, the less the mixer runs ahead.
    fcntl(fds[1], F_SETPIPE_SZ, 4096);
#endif
    m_iReadFd = fds[0];
    m_iWriteFd = fds[1];
    const std::string through = "/dev/fd/" + std::to_string(m_iWriteFd);
    setenv(kFileVariable, through.c_str(), 1);
    return true;
#else
    return false;
#endif
}

void DiskRecording::opened(bool ok, int frameBytes) {
#if defined(QUOVANA_HAVE_PIPES)
    if (m_iWriteFd < 0) return;
    if (m_bHadVariable)
        setenv(kFileVariable, m_strSavedVariable.c_str(), 1);
    else
        unsetenv(kFileVariable);
    // The driver opened its own end; with ours closed, its close is the end of the recording.
    close(m_iWriteFd);
    m_iWriteFd = -1;
    if (!ok) {
        close(m_iReadFd);
        m_iReadFd = -1;
        std::fclose(m_pFile);
        m_pFile = nullptr;
        return;
    }
    // At least 1, because recordedFrames divides by it. It is set before the thread starts, so
    // copy can read it without the lock.
    m_iFrameBytes = std::max(frameBytes, 1);
    m_copier = std::thread([this] { copy(); });
#else
    (void)ok;
    (void)frameBytes;
#endif
}

void DiskRecording::allow(double frames) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The allowance never shrinks: allow(500) after allow(800) leaves 800.
        m_dAllowedFrames = std::max(m_dAllowedFrames, frames);
    }
    m_cvAllowed.notify_all();
}

void DiskRecording::release() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bFree = true;
    }
    m_cvAllowed.notify_all();
}

void DiskRecording::finish() {
    // The thread uses both the read end and the file, so it must be done before either is closed.
    if (m_copier.joinable()) m_copier.join();
#if defined(QUOVANA_HAVE_PIPES)
    if (m_iReadFd >= 0) close(m_iReadFd);
    m_iReadFd = -1;
#endif
    if (m_pFile) std::fclose(m_pFile);
    m_pFile = nullptr;
}

bool DiskRecording::waitFor(double frames, std::chrono::milliseconds patience) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cvRecorded.wait_for(lock, patience, [&] { return m_ullRecorded >= bytesOf(frames); });
}

unsigned long long DiskRecording::recordedFrames() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_ullRecorded / static_cast<unsigned>(m_iFrameBytes);
}

unsigned long long DiskRecording::bytesOf(double frames) const {
    // The fraction is dropped before multiplying, which keeps the limit on a frame boundary: 2.75
    // frames of 8 bytes give 16 bytes, not 22.
    return static_cast<unsigned long long>(frames) * static_cast<unsigned>(m_iFrameBytes);
}

void DiskRecording::copy() {
#if defined(QUOVANA_HAVE_PIPES)
    char buffer[4096];
    bool failed = false;
    for (;;) {
        size_t room;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_cvAllowed.wait(lock, [this] { return m_bFree || bytesOf(m_dAllowedFrames) > m_ullRecorded; });
            // The wait has just ensured, under the same lock, that the limit lies above the count,
            // so the unsigned difference cannot wrap. With 8-byte frames, 100 allowed and 600
            // bytes copied, room is 800 - 600 = 200.
            room = m_bFree ? sizeof buffer
                           : static_cast<size_t>(std::min<unsigned long long>(
                                 sizeof buffer, bytesOf(m_dAllowedFrames) - m_ullRecorded));
        }
        // Read without the lock, as it may block until the driver writes; allow, release and
        // waitFor must get through meanwhile.
        const ssize_t got = read(m_iReadFd, buffer, room);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;  // the driver closed its end
        // A file that takes no more still drains the pipe: the driver must never wait on it for ever.
        if (!failed && std::fwrite(buffer, 1, static_cast<size_t>(got), m_pFile) != static_cast<size_t>(got)) {
            failed = true;
            logPrint(LogPriority::Warn, kDefaultLogTag, "Mix: the recording %s could not be written",
                     m_strFile.c_str());
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Counts bytes taken from the pipe, even after a failed write, so that waitFor still
            // sees progress.
            m_ullRecorded += static_cast<unsigned long long>(got);
        }
        m_cvRecorded.notify_all();
    }
#endif
}

}  // namespace qe
