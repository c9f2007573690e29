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

namespace qe {

std::string defaultDataDirectory();

}  // namespace qe
