/*
 * Puts an entry that is not a regular file where one is expected, and runs code that meets it
 * under a time limit. plant clears the path and makes the chosen kind, finishesWithin runs the
 * body in a child process so that a hang cannot stop the caller, and readWholeFile shows what a
 * file holds afterwards.
 */
#include "support/HostileEntries.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace qt {

const PlantedCase kPlantedCases[4] = {
    {Planted::Fifo, "fifo", "a FIFO"},
    {Planted::Directory, "directory", "a directory"},
    {Planted::LinkToPlayerFile, "link", "a symbolic link"},
    {Planted::DanglingLink, "dangling-link", "a symbolic link"},
};

void plant(Planted kind, const std::string& path, const std::string& victim, const std::string& victimText) {
    std::error_code ec;
    // Removes a link itself and not its target, so an earlier victim file survives. A path that
    // does not exist is no error.
    std::filesystem::remove_all(path, ec);
    switch (kind) {
        case Planted::Fifo: ::mkfifo(path.c_str(), 0600); break;
        case Planted::Directory: std::filesystem::create_directories(path + "/inside", ec); break;
        case Planted::LinkToPlayerFile:
            std::ofstream(victim, std::ios::binary | std::ios::trunc) << victimText;
            std::filesystem::create_symlink(victim, path, ec);
            break;
        case Planted::DanglingLink:
            // With the victim gone, the link made next points at nothing.
            std::filesystem::remove(victim, ec);
            std::filesystem::create_symlink(victim, path, ec);
            break;
    }
}

bool finishesWithin(double seconds, const std::function<void()>& body) {
    // The child works on a copy of memory: what body changes there is lost to the caller, and only
    // files and the exit status come back.
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        body();
        ::_exit(0);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        // A child ended by a signal has not exited normally, so a crash gives false too.
        if (done == child) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (done < 0 || std::chrono::steady_clock::now() > deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return false;
}

// A file that cannot be opened gives an empty string, just like an empty file.
std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace qt
