#pragma once
// Finds and reads the files that ship with the game (images, sheets, fonts,
// sounds, texts). Names are bare file names as the game code gives them;
// they are looked up in each search directory in turn.

#include <cstdint>
#include <string>
#include <vector>

namespace qe {

class Resources {
public:
    static Resources& inst();

    // Search directories, first match wins.
    void addSearchPath(const std::string& directory);
    void setSearchPaths(std::vector<std::string> directories);
    const std::vector<std::string>& searchPaths() const { return m_vSearchPaths; }

    // The full path of an existing file, or "" when no search path has it.
    // An absolute name is taken as it is.
    std::string fullPath(const std::string& name) const;
    bool exists(const std::string& name) const { return !fullPath(name).empty(); }

    // Whole-file read; empty (and one log line) when the file is missing or
    // unreadable.
    std::vector<std::uint8_t> readFile(const std::string& name) const;
    // As readFile, but quiet when the file does not exist.
    std::vector<std::uint8_t> readFileIfExists(const std::string& name) const;

    // The default search paths for this build: an explicit directory from
    // the environment (QUOVANA_ASSETS), the assets beside the executable or
    // in its install prefix, then the directories compiled in (the install
    // prefix's and the source tree's) unless QUOVANA_ASSETS_FALLBACK=0.
    // With QUOVANA_ASSETS_ONLY=1 the environment's directory is the only one.
    void useDefaultSearchPaths(const std::string& executablePath);
    // Every directory the last useDefaultSearchPaths looked at, in order,
    // whether it was there or not (to say where the assets were sought).
    const std::vector<std::string>& consideredPaths() const { return m_vConsidered; }

    // The running program's own path, whatever directory it was started
    // from and however it was found: as the system knows it (Linux's
    // /proc/self/exe, Windows's module name; RunningExecutable*.cpp), else
    // `argv0` looked up on the system's PATH when it is a bare name.
    static std::string runningExecutable(const std::string& argv0);
    // `name` in the first of `path`'s folders (split at `separator`; an
    // empty one is the current folder) that holds a file by that name, or
    // by that name and `suffix`; "" when none does.
    static std::string findOnPath(const std::string& name, const std::string& path, char separator,
                                  const std::string& suffix = "");

private:
    std::vector<std::string> m_vSearchPaths;
    std::vector<std::string> m_vConsidered;
};

// Reads a whole file by path (not searched). Empty on failure, no log.
bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& out);

}  // namespace qe
