#include "engine/DataFolder.h"

#include <SDL.h>

namespace qe {

// SDL_GetPrefPath makes the folder and answers in UTF-8 with a closing
// backslash, which the callers' "/" joins do not want.
std::string defaultDataDirectory() {
    char* path = SDL_GetPrefPath("", "Quovana");
    if (!path) return "quovana-data";
    std::string folder = path;
    SDL_free(path);
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    return folder.empty() ? "quovana-data" : folder;
}

std::string defaultDataDirectoryRule() {
    return "%APPDATA%\\Quovana, the user's roaming application data; else quovana-data in the current folder";
}

std::vector<std::string> dataDirectoryVariables() { return {"APPDATA"}; }

}  // namespace qe
