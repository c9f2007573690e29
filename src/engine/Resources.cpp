/*
 * Finds files by name in an ordered list of directories and reads them whole into memory. Every
 * read goes through fullPath, where the first directory holding the file wins, so the order in
 * which useDefaultSearchPaths adds its places decides which copy is used. Failures come back as
 * empty results rather than exceptions from the file checks. findOnPath is separate: it searches a
 * path string given by the caller and ignores the stored list.
 */
#include "engine/Resources.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/Log.h"

namespace qe {

namespace fs = std::filesystem;

Resources& Resources::inst() {
    static Resources resources;
    return resources;
}

// Duplicates are found by comparing text, so "assets" and "assets/" count as two directories.
void Resources::addSearchPath(const std::string& directory) {
    for (const auto& existing : m_vSearchPaths)
        if (existing == directory) return;
    m_vSearchPaths.push_back(directory);
}

void Resources::setSearchPaths(std::vector<std::string> directories) { m_vSearchPaths = std::move(directories); }

std::string Resources::fullPath(const std::string& name) const {
    if (name.empty()) return {};
    std::error_code ec;
    // An absolute name skips the search list. The error_code form makes a failed check count as
    // not found instead of throwing.
    if (name.front() == '/') return fs::is_regular_file(name, ec) ? name : std::string();
    for (const auto& dir : m_vSearchPaths) {
        fs::path candidate = fs::path(dir) / name;
        if (fs::is_regular_file(candidate, ec)) return candidate.string();
    }
    return {};
}

bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& out) {
    out.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    std::uint8_t buffer[16384];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) out.insert(out.end(), buffer, buffer + got);
    // fread returns 0 both at the end and on an error, so the stream is asked before it is closed.
    // A partial read is discarded, while an empty file succeeds with no bytes.
    const bool ok = !std::ferror(file);
    std::fclose(file);
    if (!ok) out.clear();
    return ok;
}

std::vector<std::uint8_t> Resources::readFileIfExists(const std::string& name) const {
    std::vector<std::uint8_t> data;
    const std::string path = fullPath(name);
    if (!path.empty()) readWholeFile(path, data);
    return data;
}

// Missing, unreadable and empty files all give an empty vector; only the first two are logged.
std::vector<std::uint8_t> Resources::readFile(const std::string& name) const {
    const std::string path = fullPath(name);
    std::vector<std::uint8_t> data;
    if (path.empty()) {
        logPrint(LogPriority::Warn, kDefaultLogTag, "Resource not found: %s", name.c_str());
    } else if (!readWholeFile(path, data)) {
        logPrint(LogPriority::Warn, kDefaultLogTag, "Resource could not be read: %s", path.c_str());
    }
    return data;
}

void Resources::useDefaultSearchPaths(const std::string& executablePath) {
    m_vSearchPaths.clear();
    m_vConsidered.clear();
    std::error_code ec;
    auto consider = [&](const std::string& directory) {
        // Recorded even when the directory does not exist, so m_vConsidered lists every place
        // tried.
        m_vConsidered.push_back(directory);
        if (fs::is_directory(directory, ec)) addSearchPath(directory);
    };
    if (const char* env = std::getenv("QUOVANA_ASSETS"); env && *env) {
        m_vConsidered.push_back(env);
        // Added without checking that it exists, and first, so its files win over the places
        // below.
        addSearchPath(env);
        // Only there: a run that takes files away (the fault runs) must not
        // find them in the other places.
        if (const char* only = std::getenv("QUOVANA_ASSETS_ONLY"); only && std::string(only) == "1") return;
    }
    if (!executablePath.empty()) {
        // For /opt/bin/game the candidates are /opt/bin/assets, then /opt/share/quovana/assets.
        fs::path exe = fs::weakly_canonical(fs::path(executablePath), ec);
        fs::path dir = exe.parent_path();
        for (const fs::path& candidate : {dir / "assets", dir.parent_path() / "share" / "quovana" / "assets"})
            consider(candidate.string());
    }
    // Off for checking that an installed tree stands on its own.
    if (const char* fallback = std::getenv("QUOVANA_ASSETS_FALLBACK"); fallback && std::string(fallback) == "0") return;
#ifdef QUOVANA_INSTALL_ASSETS
    consider(QUOVANA_INSTALL_ASSETS);
#endif
#ifdef QUOVANA_SOURCE_ASSETS
    consider(QUOVANA_SOURCE_ASSETS);
#endif
}

std::string Resources::findOnPath(const std::string& name, const std::string& path, char separator,
                                  const std::string& suffix) {
    std::error_code ec;
    // Running up to and including path.size() gives an empty path, or one ending in a separator, a
    // last empty entry, which stands for the current directory.
    for (size_t start = 0; start <= path.size();) {
        const size_t end = std::min(path.find(separator, start), path.size());
        const fs::path folder = end > start ? path.substr(start, end - start) : ".";
        // The plain name is tried before the suffixed one within each folder.
        for (const std::string& candidate : {name, suffix.empty() ? std::string() : name + suffix}) {
            if (candidate.empty()) continue;
            if (fs::is_regular_file(folder / candidate, ec)) return (folder / candidate).string();
        }
        start = end + 1;
    }
    return {};
}

}  // namespace qe
