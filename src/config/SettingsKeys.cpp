/*
 * Builds the numbered settings keys through one shared formatter, and the full key list from those
 * same functions, so a listed key always matches the one used singly.
 */
#include "config/SettingsKeys.h"

#include <cstdio>

namespace qov {

namespace {

std::string formatKey(const char* format, int number) {
    char buffer[32];
    // Neither format can overflow: the longest result, "Achv-2147483648", takes 16 bytes with its
    // terminator.
    std::snprintf(buffer, sizeof buffer, format, number);
    return buffer;
}

}  // namespace

std::string highscoreKey(int position) { return formatKey(kKeyHighscoreFormat, position); }

std::string achievementKey(int index) { return formatKey(kKeyAchievementFormat, index); }

std::vector<std::string> settingsKeys() {
    std::vector<std::string> keys = {kKeyBGMVol, kKeySFXVol,        kKeyPlayedOnce,
                                     kKeyRated,  kKeyPlaysUntilAsk, kKeyRateDeclined};
    // Positions count from 1 and indexes from 0, hence <= here but < below: HS1 to HS5, then Achv0
    // to Achv29.
    for (int position = 1; position <= kHighscoreKeys; ++position) keys.push_back(highscoreKey(position));
    for (int index = 0; index < kAchievementKeys; ++index) keys.push_back(achievementKey(index));
    return keys;
}

}  // namespace qov
