/*
 * Turns the totals of a running game into achievement unlocks. tick() compares a snapshot of the
 * progress with fixed thresholds and passes each one reached to unlock(), which events can also
 * call directly. unlock() goes to the achievement service only while the id's bit in m_seen is
 * clear, and sets the bit only when the service confirms the unlock.
 */
#include "game/AchievementLadder.h"

#include "engine/Assert.h"

namespace qov {

namespace {

struct Rung {
    std::uint32_t threshold;
    AchievementId id;
};
// Has to stay in ascending order: tick() stops at the first threshold not reached, so a smaller
// one placed after it would be missed.
constexpr Rung kChainLadder[] = {{100, AchievementId::Tag100},
                                 {200, AchievementId::Tag200},
                                 {300, AchievementId::Tag300},
                                 {400, AchievementId::Tag400},
                                 {500, AchievementId::Tag500}};
constexpr Rung kTagLadder[] = {{1000, AchievementId::Smash1000},   {2000, AchievementId::Smash2000},
                               {5000, AchievementId::Smash5000},   {10000, AchievementId::Smash10000},
                               {15000, AchievementId::Smash15000}, {20000, AchievementId::Smash20000}};

}  // namespace

void AchievementLadder::unlock(AchievementId id) {
    const auto row = static_cast<std::size_t>(id);
    QE_ASSERT(row < m_seen.size(), "unknown achievement id");
    // The range is tested first because bitset::test() throws for a row past the end.
    if (row >= m_seen.size() || m_seen.test(row)) return;
    Achievements& achievements = Achievements::inst();
    achievements.Unlock(id, m_pNotification);
    // Not logged in leaves it locked: it is tried again next time.
    if (achievements.IsUnlocked(id)) m_seen.set(row);
}

void AchievementLadder::tick(const Progress& progress) {
    if (progress.score >= 1000000ull) {
        unlock(AchievementId::ScoreMillion);
        if (progress.score >= 1000000000ull) {
            unlock(AchievementId::ScoreBillion);
            if (progress.score >= 1000000000000ull) unlock(AchievementId::ScoreTrillion);
        }
    }
    for (const Rung& rung : kChainLadder) {
        // A best chain of 250 unlocks the 100 and 200 rungs and stops at 300.
        if (progress.bestChain < rung.threshold) break;
        unlock(rung.id);
    }
    for (const Rung& rung : kTagLadder) {
        if (progress.tagTotal < rung.threshold) break;
        unlock(rung.id);
    }
    if (progress.playTime >= 900.0f) unlock(AchievementId::FifteenMinutes);
    if (progress.playTime >= 1800.0f) unlock(AchievementId::ThirtyMinutes);
    if (progress.allWeapons) unlock(AchievementId::AllWeapons);
}

}  // namespace qov
