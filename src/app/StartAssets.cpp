#include "app/StartAssets.h"

#include <filesystem>

#include "engine/Resources.h"

namespace app {

namespace {

// The splash picture, the menus' background, the font and the English texts.
constexpr const char* kStartFiles[] = {"Default.png", "FE_UPDATE.png", "MoxaOnePage.fnt", "GameText_en.txt"};

}  // namespace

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
        if (!std::filesystem::is_directory(dir, ec)) places += " (no such directory)";
    }
    if (places.empty()) places = "nowhere (no directory to look in)";
    return "the game's assets were not found (no " + std::string(kStartFiles[0]) + ", " + kStartFiles[2] +
           " or the like); looked in: " + places + ". Set QUOVANA_ASSETS to the directory that holds them.";
}

}  // namespace app
