#pragma once
// The online dashboard's own words, in the game's languages (by the
// language files' codes: en fr it ge sp ko ch). Korean and Chinese phrases
// are pre-drawn glyphs of the bitmap font, as the game's own texts are
// (codes 561-591 Korean, 592-622 Chinese, in the order of DashText; made by
// tools/assetgen from text/cjk.tsv), with any number beside the glyph.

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
    Players,  // %d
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
std::string dashText(DashText id, const std::string& language);

inline constexpr wchar_t kFirstKoreanDashGlyph = 561;
inline constexpr wchar_t kFirstChineseDashGlyph = 592;

// One of the player's games as a line: the score, then what became of it.
std::string submissionText(const qhost::SubmissionLine& line, const std::string& language);

// The state line under the dashboard ("" when there is nothing to say).
std::string statusText(const qhost::DashboardView& view, const std::string& language);

}  // namespace app
