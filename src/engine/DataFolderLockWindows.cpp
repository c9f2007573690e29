/*
 * Holds an exclusive lock on one file for as long as the object lives. The constructor makes the
 * folder, opens the file, checks what it got, then polls for the lock until a deadline. Each
 * failure path returns with m_iFd still -1, so held() is false and the destructor closes nothing.
 */
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/DataFolderLock.h"
#include "engine/Log.h"
#include "engine/WideText.h"

// LockFileEx on "quovana.lock", with the same care as on Linux: a link or
// a device planted at the name is not followed. The handle is kept as a C
// library descriptor (which owns it), as the class holds one.

namespace qe {

DataFolderLock::DataFolderLock(const std::string& directory) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(widen(directory)), ec);
    const std::string path = directory + "\\" + kFileName;
    // Sharing read and write lets a second copy open the same file and wait its turn at LockFileEx
    // instead of failing here.
    const HANDLE file =
        CreateFileW(widen(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        logPrint(LogPriority::Warn, kDefaultLogTag, "Cannot open the lock %s (error %lu); writing without it",
                 path.c_str(), GetLastError());
        return;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))) {
        logPrint(LogPriority::Warn, kDefaultLogTag, "The lock %s is not a regular file; writing without it",
                 path.c_str());
        CloseHandle(file);
        return;
    }
    // Once this succeeds, the later exits call _close alone, since that closes the handle too; if
    // it fails, the handle must still be closed directly.
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDWR);
    if (fd < 0) {
        CloseHandle(file);
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMilliseconds);
    DWORD error = 0;
    for (;;) {
        OVERLAPPED whole{};
        // Fails at once rather than blocking, so the deadline below can end the wait. The zero
        // offset and largest length cover the file even while it is empty.
        if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole)) {
            m_iFd = fd;
            return;
        }
        error = GetLastError();
        if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) break;
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING)
        logPrint(LogPriority::Warn, kDefaultLogTag,
                 "Cannot take the lock %s (another copy of the game holds it); writing without it", path.c_str());
    else
        logPrint(LogPriority::Warn, kDefaultLogTag, "Cannot take the lock %s (error %lu); writing without it",
                 path.c_str(), error);
    _close(fd);
}

DataFolderLock::~DataFolderLock() {
    // Closing the handle releases the lock.
    if (m_iFd >= 0) _close(m_iFd);
}

}  // namespace qe
