#include "engine/DataFile.h"

#include <dirent.h>
#include <fcntl.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <pugixml.hpp>
#include <sstream>
#include <vector>

#include "engine/Log.h"

namespace qe {

namespace {

// Our files are a few kilobytes; anything this large was not written by us
// and would only cost memory to parse.
constexpr off_t kMaxDataFileBytes = 16 * 1024 * 1024;

const char* kindOf(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

std::string directoryOf(const std::string& path) {
    const std::string parent = std::filesystem::path(path).parent_path().string();
    return parent.empty() ? "." : parent;
}

}  // namespace

namespace {

// Clears in `directory` the temporary files "<name>.tmp-<pid>" and
// "<name>.tmp-<pid>.<suffix>" of writers that are gone, for each name that
// `ours` accepts. unlink removes a link itself, never what it points at,
// and never a directory.
template <typename Ours>
void removeStaleIn(const std::string& directory, Ours ours) {
    DIR* dir = ::opendir(directory.c_str());
    if (!dir) return;
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        const std::size_t mark = name.rfind(".tmp-");
        if (mark == std::string::npos || mark == 0 || !ours(name.substr(0, mark))) continue;
        const std::string rest = name.substr(mark + 5);
        const std::string digits = rest.substr(0, rest.find('.'));
        if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const pid_t pid = static_cast<pid_t>(std::atol(digits.c_str()));
        if (pid <= 0 || pid == ::getpid()) continue;
        if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
        stale.push_back(directory + "/" + name);
    }
    ::closedir(dir);
    for (const std::string& file : stale) ::unlink(file.c_str());
}

}  // namespace

void removeStaleTemporaries(const std::string& path) {
    const std::string file = std::filesystem::path(path).filename().string();
    removeStaleIn(directoryOf(path), [&file](const std::string& name) { return name == file; });
}

void removeStaleTemporaries(const std::string& directory, const std::string& prefix, const std::string& suffix) {
    removeStaleIn(directory, [&](const std::string& name) {
        return name.size() >= prefix.size() + suffix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
               name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
    });
}

DataFileStatus readDataFile(const std::string& path, std::string& contents, std::string& why) {
    contents.clear();
    why.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Not there, or a folder on its way is not one: either way no file.
        if (errno == ENOENT || errno == ENOTDIR) return DataFileStatus::Absent;
        why = errno == ELOOP ? "a symbolic link" : std::strerror(errno);
        return DataFileStatus::Unusable;
    }
    struct stat info {};
    DataFileStatus status = DataFileStatus::Read;
    if (::fstat(fd, &info) != 0) {
        why = std::strerror(errno);
        status = DataFileStatus::Unusable;
    } else if (!S_ISREG(info.st_mode)) {
        why = kindOf(info.st_mode);
        status = DataFileStatus::Unusable;
    } else if (info.st_size > kMaxDataFileBytes) {
        why = "larger than " + std::to_string(kMaxDataFileBytes / (1024 * 1024)) + " MiB";
        status = DataFileStatus::Unusable;
    } else {
        contents.reserve(static_cast<size_t>(info.st_size));
        char buffer[16384];
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                why = std::strerror(errno);
                status = DataFileStatus::Unusable;
                break;
            }
            if (got == 0) break;
            contents.append(buffer, static_cast<size_t>(got));
            // The file grew while we read it: not one we wrote.
            if (contents.size() > static_cast<size_t>(kMaxDataFileBytes)) {
                why = "larger than " + std::to_string(kMaxDataFileBytes / (1024 * 1024)) + " MiB";
                status = DataFileStatus::Unusable;
                break;
            }
        }
    }
    ::close(fd);
    if (status != DataFileStatus::Read) contents.clear();
    return status;
}

bool replaceDataFile(const std::string& path, const std::string& contents) {
    const std::string directory = directoryOf(path);
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
    // The pid in the name lets a later writer tell a dead writer's file from
    // a live one's; the random part makes the name unguessable, and mkostemp
    // creates it with O_EXCL, so a link planted there fails the open instead
    // of redirecting the write.
    std::string temp = path + ".tmp-" + std::to_string(::getpid()) + ".XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        logPrint(LogPriority::Error, kDefaultLogTag, "Cannot write %s: %s", temp.c_str(), std::strerror(errno));
        return false;
    }
    temp = name.data();
    const bool written = writeAll(fd, contents.data(), contents.size()) && ::fsync(fd) == 0;
    const int savedErrno = errno;
    ::close(fd);
    // rename replaces whatever entry is at the path (a link, a FIFO) with
    // our file, and fails on a directory, which is left alone.
    if (!written || ::rename(temp.c_str(), path.c_str()) != 0) {
        logPrint(LogPriority::Error, kDefaultLogTag, "Cannot replace %s: %s", path.c_str(),
                 std::strerror(written ? errno : savedErrno));
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable.
    const int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    removeStaleTemporaries(path);
#ifdef __EMSCRIPTEN__
    // The page copies the data folder to the browser's storage (one
    // transaction: a reload meanwhile keeps the old files or the new).
    EM_ASM({
        if (Module.quovanaPersist) Module.quovanaPersist();
    });
#endif
    return true;
}

bool dataFolderWritable(const std::string& path, std::string& why) {
    const std::string directory = directoryOf(path);
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
    if (ec) {
        why = "the data folder " + directory + " could not be made (" + ec.message() + ")";
        return false;
    }
    if (!std::filesystem::is_directory(directory, ec)) {
        why = "the data folder " + directory + " could not be made (something else is at its name)";
        return false;
    }
    // Named as a writer's temporary file is, so one left by a kill here is
    // cleared by the next write.
    const std::string probe = path + ".tmp-" + std::to_string(::getpid()) + ".XXXXXX";
    std::vector<char> name(probe.begin(), probe.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        why = "the data folder " + directory + " cannot be written (" + std::strerror(errno) + ")";
        return false;
    }
    ::close(fd);
    ::unlink(name.data());
    return true;
}

std::string dataFileXml(pugi::xml_document& document) {
    pugi::xml_node declaration = document.prepend_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    std::ostringstream out;
    document.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

}  // namespace qe
