/*
 * Polls a non-blocking flock until it is granted or a deadline passes, then keeps the descriptor
 * open for the object's lifetime. m_iFd is set only on success; each failing path logs, leaves it
 * at -1 and returns normally, so held() is how a caller learns that it goes on unlocked.
 */
#include "engine/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "engine/Log.h"

namespace qe {

DataFolderLock::DataFolderLock(const std::string& directory) {
    std::error_code ec;
    // A failure goes into ec and is not thrown; if the directory is still absent, the open below
    // fails and logs it.
    std::filesystem::create_directories(directory, ec);
    const std::string path = directory + "/" + kFileName;
    // The same care as for the data files: a FIFO or a link planted at the
    // name is neither waited on nor followed.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        logPrint(LogPriority::Warn, kDefaultLogTag, "Cannot open the lock %s (%s); writing without it", path.c_str(),
                 errno == ELOOP ? "a symbolic link" : std::strerror(errno));
        return;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        logPrint(LogPriority::Warn, kDefaultLogTag, "The lock %s is not a regular file; writing without it",
                 path.c_str());
        ::close(fd);
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMilliseconds);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            m_iFd = fd;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) break;
        if (std::chrono::steady_clock::now() >= deadline) {
            // Set again because the clock call may have changed errno, and the message below is
            // chosen by it.
            errno = EWOULDBLOCK;
            break;
        }
        // With 2 ms sleeps, the 1000 ms wait allows at most about 500 tries.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    logPrint(LogPriority::Warn, kDefaultLogTag, "Cannot take the lock %s (%s); writing without it", path.c_str(),
             errno == EWOULDBLOCK ? "another copy of the game holds it" : std::strerror(errno));
    ::close(fd);
}

DataFolderLock::~DataFolderLock() {
    // Closing the descriptor releases the lock.
    if (m_iFd >= 0) ::close(m_iFd);
}

}  // namespace qe
