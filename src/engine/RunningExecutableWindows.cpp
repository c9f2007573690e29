#include <windows.h>

#include <cstdlib>
#include <string>

#include "engine/Resources.h"
#include "engine/WideText.h"

namespace qe {

std::string Resources::runningExecutable(const std::string& argv0) {
    // The system's own name for this program's file, in full.
    std::wstring name(MAX_PATH, L'\0');
    for (int tries = 0; tries < 6; ++tries) {
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) break;
        if (length < name.size()) {
            name.resize(length);
            return narrow(name);
        }
        name.resize(name.size() * 2);  // cut short: a longer buffer
    }
    // Else as cmd.exe finds a bare name: on PATH, split at ';', with or
    // without its ".exe".
    if (argv0.empty() || argv0.find_first_of("\\/:") != std::string::npos) return argv0;
    const char* path = std::getenv("PATH");
    const std::string found = findOnPath(argv0, path ? path : "", ';', ".exe");
    return found.empty() ? argv0 : found;
}

}  // namespace qe
