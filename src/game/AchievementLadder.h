#pragma once
// The achievements a game unlocks while it is played: the frame's ladder of
// score, chain, tag and time tests, and the ones that events unlock (a
// pick-up, the Bug Blaster, a smash of one enemy). It remembers which it
// has seen unlocked, so once a rung holds the frame spends nothing on it:
// no table look-up, no question to the service.

#include <bitset>
#include <cstdint>

#include "config/AchievementId.h"
#include "results/Achievements.h"

namespace qov {

class AchievementNotification;

class AchievementLadder {
public:
    // What the frame's tests look at.
    struct Progress {
        unsigned long long score = 0;
        std::uint32_t bestChain = 0;
        std::uint32_t tagTotal = 0;
        float playTime = 0.0f;  // s
        bool allWeapons = false;
    };

    // `banner` shows what is unlocked; it may be null.
    explicit AchievementLadder(AchievementNotification* banner = nullptr) : m_pNotification(banner) {}
    void setBanner(AchievementNotification* banner) { m_pNotification = banner; }

    // The frame's tests, in order; each later rung of a ladder is tried only
    // when the one below it holds.
    void tick(const Progress& progress);
    // An unlock that an event earns.
    void unlock(AchievementId id);

    bool seenUnlocked(AchievementId id) const { return m_seen.test(static_cast<std::size_t>(id)); }

private:
    std::bitset<Achievements::kAchievementCount> m_seen;
    AchievementNotification* m_pNotification = nullptr;
};

}  // namespace qov
