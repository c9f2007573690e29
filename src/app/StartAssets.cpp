/*
 * Decides whether the game's assets can be found and words the messages for when they cannot. The
 * same short list of start files serves the check, the error text and the warning about the
 * environment variable.
 */
#include "app/StartAssets.h"

#include <cstdlib>
#include <filesystem>

#include "engine/Resources.h"

namespace app {

namespace {

// The splash picture, the menus' background, the font and the English texts.
constexpr const char* kStartFiles[] = {"Default.png", "FE_UPDATE.png", "MoxaOnePage.fnt", "GameText_en.txt"};

}  // namespace

// One file found is enough to answer true.
bool startAssetsFound(const qe::Resources& resources) {
    for (const char* name : kStartFiles)
        if (resources.exists(name)) return true;
    return false;
}

std::string missingAssetsMessage(const qe::Resources& resources) {
    std::string places;
    std::error_code ec;
    for (const std::string& dir : resources.consideredPaths()) {
        if (!places.empty()) places += ", ";
        places += dir;
        // The error_code form does not throw; a path that cannot be examined is reported like a
        // missing one.
        if (!std::filesystem::is_directory(dir, ec)) places += " (no such directory)";
    }
    if (places.empty()) places = "nowhere (no directory to look in)";
    return "the game's assets were not found (no " + std::string(kStartFiles[0]) + ", " + kStartFiles[2] +
           " or the like); looked in: " + places + ". Set QUOVANA_ASSETS to the directory that holds them.";
}

std::string assetsVariableWarning(const qe::Resources& resources) {
    const char* named = std::getenv("QUOVANA_ASSETS");
    if (!named || !*named) return {};
    std::error_code ec;
    std::string used;
    for (const char* name : kStartFiles) {
        // Looks directly in the named directory, not through the search paths, so files found
        // elsewhere cannot hide a wrong setting.
        if (std::filesystem::is_regular_file(std::filesystem::path(named) / name, ec)) return {};
        // Keeps the first path that resolves; its parent directory is the one named in the
        // warning.
        if (used.empty()) used = resources.fullPath(name);
    }
    if (used.empty()) return {};
    return "QUOVANA_ASSETS=" + std::string(named) + " holds none of the game's files; using those in " +
           std::filesystem::path(used).parent_path().string();
}

}  // namespace app
