/*
 * Maps listed asset names to paths in Emscripten's in-memory file system and downloads those files
 * on demand. The list decides which names get a path; that path then serves as the key for the
 * presence check, the source of the URL and the download's destination.
 */
#include "platform/RemoteAssets.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <set>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace qe {

namespace {

constexpr const char* kFolder = "/remote/";
constexpr const char* kUrlFolder = "music/";

// Read once, on the first call; if the list cannot be opened the set stays empty and no name
// counts as remote.
const std::set<std::string>& remoteNames() {
    static const std::set<std::string> s_names = [] {
        std::set<std::string> names;
        const std::string list = qe::Resources::inst().fullPath("remote-assets.txt");
        std::ifstream in(list);
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line.find('/') == std::string::npos) names.insert(line);
        ::mkdir(kFolder, 0755);
        return names;
    }();
    return s_names;
}

// Carries one request through the C callbacks' void pointer; the callback that runs takes
// ownership and frees it after done returns.
struct Fetch {
    std::string path;
    std::function<void(bool)> done;
};

}  // namespace

std::string remoteAssetPath(const std::string& name) {
    return remoteNames().count(name) ? kFolder + name : std::string();
}

void fetchRemoteAsset(const std::string& path, std::function<void(bool ok)> done) {
    struct stat info;
    if (::stat(path.c_str(), &info) == 0) {
        // Deferred even though the file is present, so done does not run before this function
        // returns.
        emscripten_async_call(
            [](void* arg) {
                std::unique_ptr<Fetch> fetch(static_cast<Fetch*>(arg));
                fetch->done(true);
            },
            new Fetch{path, std::move(done)}, 0);
        return;
    }
    // With the page's build in the URL, as its other files: a cached layer
    // of another build is never played with this one.
    std::string url = kUrlFolder + path.substr(std::string(kFolder).size());
    // The path must start with kFolder: "/remote/a.ogg" with build "7" becomes "music/a.ogg?v=7",
    // and an empty build adds nothing.
    if (const char* build = emscripten_run_script_string("Module.quovanaVersion || ''"); *build)
        url += std::string("?v=") + build;
    emscripten_async_wget2(
        url.c_str(), path.c_str(), "GET", "", new Fetch{path, std::move(done)},
        [](unsigned, void* arg, const char*) {
            std::unique_ptr<Fetch> fetch(static_cast<Fetch*>(arg));
            fetch->done(true);
        },
        [](unsigned, void* arg, int status) {
            std::unique_ptr<Fetch> fetch(static_cast<Fetch*>(arg));
            qe::logPrint(qe::LogPriority::Warn, qe::kDefaultLogTag, "Cannot fetch %s (HTTP status %d)",
                         fetch->path.c_str(), status);
            fetch->done(false);
        },
        nullptr);
}

}  // namespace qe
