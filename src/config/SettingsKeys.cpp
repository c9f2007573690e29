/*
 * Builds numbered settings keys from the shared formats: position 1 gives "HS1", index 29 gives
 * "Achv29".
 */
#include "config/SettingsKeys.h"

#include <cstdio>

namespace qov {

namespace {

std::string formatKey(const char* format, int number) {
    // Even "Achv-2147483648" needs only 16 bytes with its terminator.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, number);
    return buffer;
}

}  // namespace

std::string highscoreKey(int position) { return formatKey(kKeyHighscoreFormat, position); }

std::string achievementKey(int index) { return formatKey(kKeyAchievementFormat, index); }

}  // namespace qov
