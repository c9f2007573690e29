#include "results/Achievements.h"

#include <iterator>

#include "bridge/QOVOpenFeint.h"
#include "config/SettingsKeys.h"
#include "engine/Assert.h"
#include "engine/Log.h"
#include "engine/StoredSettings.h"
#include "replay/ReplayPlayer.h"
#include "results/AchievementNotification.h"
#include "text/GameText.h"

namespace qov {

// The stored settings keep every key the game writes.
static_assert(Achievements::kAchievementCount == kAchievementKeys);

namespace {

struct AchievementRow {
    const char* name;
    const char* id;  // the leaderboard service's identifier
    const char* image;
    int points;
};

// Row i is achievement i; its flag is stored under "Achv<i>" and its text
// is the i-th of the achievements' texts.
constexpr AchievementRow kRows[] = {
    {"Score Million", "788232", "ACH_1.png", 10},
    {"Score Billion", "797432", "ACH_2.png", 50},
    {"Score Trillion", "797472", "ACH_3.png", 100},
    {"Collect 20 trill", "797492", "ACH_4.png", 10},
    {"Collect 40 trill", "797502", "ACH_5.png", 50},
    {"Collect 100 trill", "797512", "ACH_6.png", 100},
    {"Zapper", "797522", "ACH_7.png", 5},
    {"Mox Zapper", "797532", "ACH_8.png", 5},
    {"Phaser", "797542", "ACH_9.png", 5},
    {"Master Blaster", "797552", "ACH_10.png", 5},
    {"Ghost Blaster", "797562", "ACH_11.png", 10},
    {"Bug Blaster", "797572", "ACH_12.png", 50},
    {"All Weapons", "797582", "ACH_13.png", 30},
    {"Set a Score", "797592", "ACH_14.png", 5},
    {"Post a Score", "797602", "ACH_15.png", 5},
    {"15 minutes", "797612", "ACH_16.png", 10},
    {"30 minutes", "797622", "ACH_17.png", 20},
    {"Tag 100", "797632", "ACH_18.png", 5},
    {"Tag 200", "797642", "ACH_19.png", 10},
    {"Tag 300", "797652", "ACH_20.png", 20},
    {"Tag 400", "797662", "ACH_21.png", 20},
    {"Tag 500", "797672", "ACH_22.png", 50},
    {"Smash 1000", "797682", "ACH_23.png", 5},
    {"Smash 2000", "797692", "ACH_24.png", 5},
    {"Smash 5000", "797702", "ACH_25.png", 10},
    {"Smash 10000", "797712", "ACH_26.png", 20},
    {"Smash 15000", "797722", "ACH_27.png", 30},
    {"Smash 20000", "797732", "ACH_28.png", 50},
    {"Smash single enemy", "797742", "ACH_29.png", 10},
    {"Credits", "797752", "ACH_30.png", 5},
};

static_assert(std::size(kRows) == Achievements::kAchievementCount, "one row per achievement");
static_assert(static_cast<int>(TextId::AchievementLast) - static_cast<int>(TextId::AchievementFirst) + 1 ==
                  Achievements::kAchievementCount,
              "one text per achievement");

TextId textOf(int row) { return static_cast<TextId>(static_cast<int>(TextId::AchievementFirst) + row); }

QOVOpenFeint& service() { return *QOVOpenFeint::sharedEngine(); }

// An achievement unlocked in either copy of the game on one data directory
// stays unlocked: nothing in the game ever locks one again.
void mergeStoredAchievements(const qe::StoredSettings::Values&, const qe::StoredSettings::Values&,
                             const qe::StoredSettings::Values& disk, qe::StoredSettings::Values& merged) {
    // Only values that read "true" on disk are carried over, and anything else leaves merged as it
    // stands, so a flag can go from false to true here but not back. With "Achv3" true on disk and
    // false in merged, the result is true.
    for (int i = 0; i < Achievements::kAchievementCount; ++i) {
        const std::string key = achievementKey(i);
        auto it = disk.find(key);
        if (it != disk.end() && it->second == "true") merged[key] = "true";
    }
}

}  // namespace

Achievements& Achievements::inst() {
    static Achievements s_achievements;
    return s_achievements;
}

// Registered here so that the rule is in place before Save can flush; building another object
// registers the same rule again.
Achievements::Achievements() { qe::StoredSettings::inst()->setMergeRule("achievements", mergeStoredAchievements); }

void Achievements::Initialise() {
    const GameText* texts = GameText::sharedManager();
    for (int i = 0; i < kAchievementCount; ++i) {
        const AchievementRow& row = kRows[i];
        achvEntry entry;
        entry.m_strId = row.id;
        entry.m_strImage = row.image;
        entry.m_strText = texts->GetText(textOf(i));
        entry.m_iPoints = row.points;
        entry.m_bUnlocked = false;
        m_aEntries[i] = entry;
        m_aNames[i] = row.name;
    }
    Load();
}

int Achievements::FindAchievement(const char* name) const {
    // A null name must be caught here, since comparing a std::string with a null pointer is
    // undefined.
    if (!name) return -1;
    for (int i = 0; i < kAchievementCount; ++i) {
        // Empty until Initialise, so nothing is found before it.
        if (!m_aNames[i].empty() && m_aNames[i] == name) return i;
    }
    return -1;
}

int Achievements::Unlock(const char* name, AchievementNotification* banner) {
    const int i = FindAchievement(name);
    if (i < 0) return -1;
    // The index doubles as the id, which holds only while the rows stand in the order of
    // AchievementId.
    return Unlock(static_cast<AchievementId>(i), banner);
}

int Achievements::Unlock(AchievementId id, AchievementNotification* banner) {
    const int i = static_cast<int>(id);
    QE_ASSERT(i >= 0 && i < kAchievementCount, "unknown achievement id");
    // Rows are empty until Initialise, so nothing is unlocked before it.
    if (i < 0 || i >= kAchievementCount || m_aNames[i].empty()) return -1;
    // A game played back earns what it earned when it was played, once.
    if (replay::ReplayPlayer::playingBack()) return 0;
    achvEntry& entry = m_aEntries[i];
    // Already unlocked gives the same answer logged in or not: no need to
    // ask the service.
    if (entry.m_bUnlocked) return 0;
    // Without a login the flag stays false, so a later call can still unlock the achievement once
    // the player has logged in.
    if (!service().isUserLoggedIn()) return 0;
    service().unlockAchievement(entry.m_strId.c_str());
    // Kept in memory only: the flag is saved with the queue at game over.
    entry.m_bUnlocked = true;
    if (banner) banner->showNotification(entry.m_strImage, entry.m_strText, entry.m_iPoints);
    return 1;
}

bool Achievements::IsUnlocked(AchievementId id) const {
    const int i = static_cast<int>(id);
    QE_ASSERT(i >= 0 && i < kAchievementCount, "unknown achievement id");
    // The range test comes first in the && chain, so m_aEntries is not read with a bad index; such
    // an id counts as locked.
    return i >= 0 && i < kAchievementCount && m_aEntries[i].m_bUnlocked;
}

// A call with a name alone picks this overload. It looks neither at m_bUnlocked nor at
// ReplayPlayer, so a caller that must stay quiet during playback checks that itself, as
// GameOverScene::updateScore does.
void Achievements::Unlock(const char* name) {
    const int i = FindAchievement(name);
    if (i < 0) return;
    if (service().isUserLoggedIn()) {
        qe::log("Unlock Achievement: Sending achievement %s (%s) to OpenFeint.", name, m_aEntries[i].m_strId.c_str());
        service().unlockAchievement(m_aEntries[i].m_strId.c_str());
    } else {
        qe::log("Unlock Achievement: User is not logged in to OpenFeint.");
    }
}

int Achievements::UpdateByPercent(const char* name, double percent) {
    const int i = FindAchievement(name);
    if (i < 0) return -1;
    if (!service().isUserLoggedIn()) return 0;
    service().updateAchievementPercentage(m_aEntries[i].m_strId.c_str(), static_cast<float>(percent));
    return 1;
}

// The flags are saved even when nobody is logged in; only the sending depends on the login.
void Achievements::SubmitQueue() {
    if (service().isUserLoggedIn()) service().submitData();
    Save();
}

// Overwrites the flags in memory with the stored ones, which is why Save writes them before it
// calls this. A key that is not stored gives kDefaultAchievement.
void Achievements::Load() {
    const qe::StoredSettings* store = qe::StoredSettings::inst();
    for (int i = 0; i < kAchievementCount; ++i)
        m_aEntries[i].m_bUnlocked = store->getBoolForKey(achievementKey(i), kDefaultAchievement);
}

void Achievements::Save() {
    qe::StoredSettings* store = qe::StoredSettings::inst();
    for (int i = 0; i < kAchievementCount; ++i) store->setBoolForKey(achievementKey(i), m_aEntries[i].m_bUnlocked);
    store->flush();
    // The flush merged in the unlocks another copy of the game saved.
    Load();
}

}  // namespace qov
