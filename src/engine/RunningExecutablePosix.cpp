#include <cstdlib>
#include <filesystem>

#include "engine/Resources.h"

namespace qe {

std::string Resources::runningExecutable(const std::string& argv0) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && !self.empty()) return self.string();
    // No /proc (a bare chroot): a bare name was found on PATH, as the shell did.
    if (argv0.empty() || argv0.find('/') != std::string::npos) return argv0;
    const char* path = std::getenv("PATH");
    const std::string found = findOnPath(argv0, path ? path : "", ':');
    return found.empty() ? argv0 : found;
}

}  // namespace qe
