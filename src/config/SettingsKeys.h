#pragma once
// The keys under which the game keeps values in the engine's stored
// settings, with the defaults used when a key is absent.

#include <string>
#include <vector>

namespace qov {

// Text of a float ("%f"), read back as a float into BGMVolume at start-up;
// written by the options screen's music slider.
inline constexpr const char* kKeyBGMVol = "BGMVol";
inline constexpr float kDefaultBGMVol = 1.0f;

// As BGMVol, for SFXVolume and the effects slider.
inline constexpr const char* kKeySFXVol = "SFXVol";
inline constexpr float kDefaultSFXVol = 0.35f;

// Boolean: set when a game starts, read into Played_Tutorial at start-up.
inline constexpr const char* kKeyPlayedOnce = "PLAYEDONCE";
inline constexpr bool kDefaultPlayedOnce = false;

// The rating prompt's counters, written at game over (and read by nobody).
inline constexpr const char* kKeyRated = "RATED";  // text kRatedTrue or kRatedFalse
inline constexpr const char* kRatedTrue = "TRUE";
inline constexpr const char* kRatedFalse = "FALSE";
inline constexpr const char* kKeyPlaysUntilAsk = "PLAYSUNTILASK";  // integer
inline constexpr const char* kKeyRateDeclined = "RATEDECLINED";    // integer

// "HS1" (the best) to "HS5": text of an unsigned 64-bit decimal ("%llu").
inline constexpr const char* kKeyHighscoreFormat = "HS%d";
inline constexpr const char* kDefaultHighscore = "0";

// "Achv0" to "Achv29": booleans, one per achievement.
inline constexpr const char* kKeyAchievementFormat = "Achv%d";
inline constexpr int kAchievementKeys = 30;
inline constexpr int kHighscoreKeys = 5;
inline constexpr bool kDefaultAchievement = false;

// The keys above with their number filled in.
std::string highscoreKey(int position);  // 1 to 5
std::string achievementKey(int index);   // 0 to 29

// Every key above, the numbered ones filled in.
std::vector<std::string> settingsKeys();

}  // namespace qov
