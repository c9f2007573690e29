/*
 * Works out the data directory from environment variables, as a string alone; no folder is made
 * here.
 */
#include "engine/DataFolder.h"

#include <cstdlib>

namespace qe {

std::string defaultDataDirectory() {
    // An empty or relative value falls through to HOME: "data" is skipped, "/data" gives
    // "/data/quovana".
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return std::string(xdg) + "/quovana";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/quovana";
    return "quovana-data";
}

std::string defaultDataDirectoryRule() {
    return "$XDG_DATA_HOME/quovana, else ~/.local/share/quovana; with no HOME and no absolute XDG_DATA_HOME, "
           "quovana-data in the current directory";
}

std::vector<std::string> dataDirectoryVariables() { return {"XDG_DATA_HOME", "HOME"}; }

}  // namespace qe
