#pragma once
// The online dashboard's own words, in the game's languages (by the
// language files' codes: en fr it ge sp ko ch). Korean and Chinese have no
// glyphs for these in the bitmap font yet, so they read in English.

#include <string>

#include "host/ServiceData.h"

namespace app {

enum class DashText {
    Title,
    Today,
    Week,
    AllTime,
    Games,
    Achievements,
    Profile,
    YouRank,  // %d of %d
    NoRow,
    EmptyBoard,
    Sending,
    Verifying,
    OnBoard,  // %d
    Verified,
    Rejected,  // : reason follows
    Unverifiable,
    NoGames,
    Players,     // %d
    UnlockedBy,  // %d %%
    Name,
    ChangeName,
    DeleteAccount,
    DeleteAsk,
    Delete,
    Keep,
    Deleted,
    Offline,
    Waiting,  // %d
    Connecting,
    BadName,
    Close,
    Ok,
    kCount
};

// The text in the language with that code (English when none).
const char* dashText(DashText id, const std::string& language);

// One of the player's games as a line: the score, then what became of it.
std::string submissionText(const qhost::SubmissionLine& line, const std::string& language);

// The state line under the dashboard ("" when there is nothing to say).
std::string statusText(const qhost::DashboardView& view, const std::string& language);

}  // namespace app
