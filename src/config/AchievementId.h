#pragma once

namespace qov {

// The thirty achievements by row of the table: the game unlocks by id, so
// no name is looked up while playing.

enum class AchievementId : int {
    ScoreMillion = 0,
    ScoreBillion,
    ScoreTrillion,
    Collect20Trill,
    Collect40Trill,
    Collect100Trill,
    Zapper,
    MoxZapper,
    Phaser,
    MasterBlaster,
    GhostBlaster,
    BugBlaster,
    AllWeapons,
    SetAScore,
    PostAScore,
    FifteenMinutes,
    ThirtyMinutes,
    Tag100,
    Tag200,
    Tag300,
    Tag400,
    Tag500,
    Smash1000,
    Smash2000,
    Smash5000,
    Smash10000,
    Smash15000,
    Smash20000,
    SmashSingleEnemy,
    Credits,
    Count
};

}  // namespace qov
