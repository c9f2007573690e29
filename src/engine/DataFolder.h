#pragma once
// Where the settings and scores are kept when no folder is named
// (--data-dir). One file per system:
//   DataFolderPosix.cpp (Linux, the browser): $XDG_DATA_HOME/quovana when
//     XDG_DATA_HOME is absolute, else $HOME/.local/share/quovana, else
//     quovana-data in the current directory;
//   DataFolderWindows.cpp: %APPDATA%\Quovana (the user's roaming application
//     data, as the system's preference path has it), else quovana-data in the current
//     directory.

#include <string>
#include <vector>

namespace qe {

std::string defaultDataDirectory();
// The rule in words, as this system has it, for the help and the manual.
std::string defaultDataDirectoryRule();
// The environment variables it reads.
std::vector<std::string> dataDirectoryVariables();

}  // namespace qe
