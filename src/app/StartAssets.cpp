/*
 * Checks the game's files on disk and words what is wrong for the player, changing nothing itself.
 * One pair of functions tells whether any start file can be found and, if not, where it was looked
 * for. Another check goes through each sprite sheet, from its list to its picture and frames, and
 * a last one tells when QUOVANA_ASSETS names a directory that is not the one in use. The functions
 * that return text give an empty string when there is nothing to report.
 */
#include "app/StartAssets.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/ImageFile.h"
#include "engine/PropertyList.h"
#include "engine/Resources.h"
#include "engine/SpriteFrameCache.h"

namespace app {

namespace {

// The splash picture, the menus' background, the font and the English texts.
constexpr const char* kStartFiles[] = {"Default.png", "FE_UPDATE.png", "MoxaOnePage.fnt", "GameText_en.txt"};

// Every sheet here must pass, unlike the start files, of which one is enough.
constexpr const char* kPlaySheets[] = {"BlasterSheet.plist", "EnemySheet.plist"};

// An empty file counts as read and leaves `out` empty; finding fault with that is left to the
// caller's parser.
bool readWhole(const std::string& path, std::vector<unsigned char>& out) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    out.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

// Empty when the picture is a whole PNG of a size the game decodes; its
// size in `size`.
std::string pictureProblem(const std::string& path, qe::ImageSize& size) {
    std::vector<unsigned char> bytes;
    if (!readWhole(path, bytes)) return "cannot be read";
    std::string error;
    if (!qe::readPngSize(bytes.data(), bytes.size(), size, error)) return error;
    error = qe::imageSizeProblem(size);
    // The result is passed on through `error`, which becomes the answer.
    if (error.empty()) qe::pngChunksWhole(bytes.data(), bytes.size(), error);
    return error;
}

// What is wrong with one sheet, or "": "NAME is missing" or "NAME: why".
std::string sheetProblem(const qe::Resources& resources, const std::string& plistName) {
    // The steps build on one another, so the first failure is the one reported. The list names the
    // picture, and the picture's size decides which frames fit.
    const std::string plistPath = resources.fullPath(plistName);
    if (plistPath.empty()) return plistName + " is missing";
    std::vector<unsigned char> text;
    qe::PlistValue root;
    std::string error;
    if (!readWhole(plistPath, text)) return plistName + ": cannot be read";
    if (!qe::parsePropertyList(text.data(), text.size(), root, &error)) return plistName + ": " + error;
    std::string pictureName;
    if (!qe::sheetTextureName(root, plistName, pictureName)) return plistName + ": no frames";
    const std::string picturePath = resources.fullPath(pictureName);
    if (picturePath.empty()) return pictureName + " is missing";
    qe::ImageSize size;
    if (error = pictureProblem(picturePath, size); !error.empty()) return pictureName + ": " + error;
    std::vector<qe::SheetFrame> frames;
    qe::extractSheetFrames(root, static_cast<int>(size.width), static_cast<int>(size.height), frames);
    // One fitting frame is enough to pass.
    if (frames.empty()) return plistName + ": no frame fits " + pictureName;
    return {};
}

}  // namespace

// Goes on after a bad sheet so that all are told at once, for example "BlasterSheet.plist is
// missing; EnemySheet.plist: no frames".
std::string playAssetsProblem(const qe::Resources& resources) {
    std::string problems;
    for (const char* sheet : kPlaySheets) {
        const std::string problem = sheetProblem(resources, sheet);
        if (problem.empty()) continue;
        if (!problems.empty()) problems += "; ";
        problems += problem;
    }
    if (problems.empty()) return {};
    return "the game cannot be played without its sprite sheets: " + problems +
           ". Reinstall the game, or set QUOVANA_ASSETS to a directory that holds them whole.";
}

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
        // The form with an error code does not throw, so a path that cannot be examined is listed
        // like a missing one.
        if (!std::filesystem::is_directory(dir, ec)) places += " (no such directory)";
    }
    if (places.empty()) places = "nowhere (no directory to look in)";
    // Names two start files by their index, so reordering kStartFiles changes this message.
    return "the game's assets were not found (no " + std::string(kStartFiles[0]) + ", " + kStartFiles[2] +
           " or the like); looked in: " + places + ". Set QUOVANA_ASSETS to the directory that holds them.";
}

std::string assetsVariableWarning(const qe::Resources& resources) {
    const char* named = std::getenv("QUOVANA_ASSETS");
    // Set but empty counts as not set.
    if (!named || !*named) return {};
    std::error_code ec;
    std::string used;
    for (const char* name : kStartFiles) {
        // Looks in the named directory itself and not through `resources`, which may find the file
        // elsewhere. One start file there is enough for no warning.
        if (std::filesystem::is_regular_file(std::filesystem::path(named) / name, ec)) return {};
        if (used.empty()) used = resources.fullPath(name);
    }
    // Nothing was found anywhere, so there is no other directory to name; missingAssetsMessage()
    // covers that case.
    if (used.empty()) return {};
    return "QUOVANA_ASSETS=" + std::string(named) + " holds none of the game's files; using those in " +
           std::filesystem::path(used).parent_path().string();
}

}  // namespace app
