#pragma once
// An advisory lock (flock) on the data directory, held while a stored file
// is re-read, merged and replaced, so that two running copies of the game
// on one data directory take turns and neither writes over what the other
// has just saved. The lock is the file "quovana.lock" in the directory.

#include <string>

namespace qe {

class DataFolderLock {
public:
    static constexpr const char* kFileName = "quovana.lock";
    // How long a writer waits for another before it goes on without the
    // lock (a copy stopped with the lock held must not hang this one, nor
    // keep a signal from stopping it), in milliseconds.
    static constexpr int kWaitMilliseconds = 1000;

    // Takes the lock, waiting at most kWaitMilliseconds; held() says whether
    // it was taken (a failure is logged, and the caller goes on unlocked).
    explicit DataFolderLock(const std::string& directory);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    bool held() const { return m_iFd >= 0; }

private:
    int m_iFd = -1;
};

}  // namespace qe
