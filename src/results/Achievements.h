#pragma once
// The thirty achievements: their names inside the game, the leaderboard
// service's identifiers, icons, texts and points, and whether each is
// unlocked on this device. Unlocks and progress go to the service through
// QOVOpenFeint; an unlock during play also shows the in-game banner.

#include <string>

#include "config/AchievementId.h"

namespace qov {

class AchievementNotification;

// One row of the table.
struct achvEntry {
    std::string m_strId;     // the service's identifier
    std::string m_strImage;  // sprite-frame name of the icon
    std::string m_strText;   // description in the current language
    int m_iPoints = 0;       // shown in the banner
    bool m_bUnlocked = false;
};

class Achievements {
public:
    static constexpr int kAchievementCount = 30;
    static_assert(static_cast<int>(AchievementId::Count) == kAchievementCount, "one id per row");

    // The one the game uses: built on first call with empty rows, destroyed
    // at exit.
    static Achievements& inst();

    // Empty rows and names. The game has only the one from inst(); tests
    // build their own to play a fresh start of the program.
    Achievements();

    // Fills the table with the texts of the current language and reloads
    // the flags; run each time a language is chosen. Until then every
    // look-up fails.
    void Initialise();

    // The row whose name is exactly `name` (case-sensitive), or -1.
    int FindAchievement(const char* name) const;

    // The unlock used during play: sends it once and queues the banner.
    // Returns -1 for an unknown name, 0 when nothing was done (not logged in,
    // or already unlocked), 1 when it was unlocked now. `banner` may be null.
    int Unlock(const char* name, AchievementNotification* banner);
    // The same by id, for the frame path: no name is compared, and an
    // achievement already unlocked asks the service nothing.
    int Unlock(AchievementId id, AchievementNotification* banner);
    // Unlocked on this device (or in this game, not yet saved).
    bool IsUnlocked(AchievementId id) const;

    // The unlock used outside play: sends it every time while logged in,
    // never touches the flag, shows nothing.
    void Unlock(const char* name);

    // Reports progress. Returns -1 for an unknown name, 0 when not logged
    // in, 1 when the report was handed to the service (which answers
    // nothing back).
    int UpdateByPercent(const char* name, double percent);

    // Sends what the service has queued (when logged in) and saves the flags.
    void SubmitQueue();

    // The flags from and to the stored settings ("Achv0" to "Achv29"); Save
    // flushes.
    void Load();
    void Save();

    achvEntry m_aEntries[kAchievementCount];
    std::string m_aNames[kAchievementCount];
};

}  // namespace qov
