#pragma once
// Every text of the table by what it says, with the number it has in the
// language files and the built-in lists (line n of a file is id n). The
// English words are given where the name alone would not say which line.

#include <cstddef>

namespace qov {

enum class TextId : int {
    // Main menu, options, high scores.
    Start = 1,
    Options = 2,
    HighScores = 3,
    Credits = 4,
    Back = 5,
    Tutorial = 6,
    MusicVolume = 7,
    EffectsVolume = 8,
    TapToContinue = 9,

    // Credit pages: headings and the lines beneath them.
    CreditsCreatedBy = 10,
    CreditsGameDesign = 11,
    CreditsProgramming = 12,
    CreditsArt = 13,
    CreditsBalance = 14,
    CreditsMusicAndSound = 15,
    CreditsTeam = 16,
    CreditsTracks = 17,
    CreditsSoundEffects = 18,
    CreditsAnnouncer = 19,
    CreditsMixing = 20,
    CreditsAllByTeam = 21,
    CreditsSpecialThanks = 22,
    CreditsFamilies = 23,
    CreditsTesters = 24,
    CreditsFreeSoftware = 25,
    CreditsPlayTesting = 26,
    CreditsLeadTester = 27,
    CreditsName1 = 28,
    CreditsTestCrew = 29,
    CreditsName2 = 30,
    CreditsBugHunting = 31,
    CreditsName3 = 32,
    CreditsBalanceFeedback = 33,
    CreditsEarlyPlayers = 34,

    // Tutorial pages.
    TutorialLaunch = 35,
    TutorialDrag = 36,
    TutorialBlaster = 37,
    TutorialEnemies = 38,
    TutorialDodge = 39,
    TutorialEnemyFire = 40,
    TutorialTagged = 41,
    TagDisplay = 42,  // the floating "Tagged!" of a tag
    TutorialChain = 43,
    TutorialCatch = 44,
    TutorialChainBonus = 45,
    Smash = 46,  // the countdown's last word
    TutorialCountdown = 47,
    TutorialSmash = 48,
    TutorialExplode = 49,
    TutorialOnTheBeat = 50,

    // Game over.
    GameOver = 51,
    GameOverTags = 52,
    GameOverBestChain = 53,
    GameOverScore = 54,
    NewHighScore = 55,
    GameOverMainMenu = 56,
    PlayAgain = 57,

    // The countdown to a smash.
    CountdownThree = 58,
    CountdownTwo = 59,
    CountdownOne = 60,

    // The game scene.
    ScoreTags = 61,   // beside the score
    Finale = 62,      // the first hint line
    LaunchHint = 63,  // "Double tap to launch"
    Paused = 64,
    PausedBelow = 65,  // "Take a breath"
    DragHint = 66,
    Zapper = 67,
    MoxZapper = 68,
    Phaser = 69,
    MasterBlaster = 70,
    ExtraBall = 71,
    ChainLost = 72,
    GoodChain = 73,
    GreatChain = 74,
    SuperChain = 75,
    MegaChain = 76,
    ChainPayout = 77,  // "Chain", before the multiplier
    HullRepaired = 78,
    Points = 79,
    GhostBlaster = 80,
    Danger = 81,
    HullCritical = 82,
    Warning = 83,
    HullDamaged = 84,
    BugBlaster = 85,
    Resume = 86,
    PauseMainMenu = 87,
    Loading = 88,
    FullMix = 89,              // the second hint line
    TutorialSampleChain = 90,  // "6", drawn into a tutorial picture
    TutorialSampleScore = 91,  // "7432714874", likewise

    // Achievements, in the order of their table.
    AchievementFirst = 92,
    AchievementLast = 121,

    CreditsThanks = 122,  // "Thank you for playing!"
    CreditsCopyright = 123,
    PostScore = 124,
};

// Ids run from 1 to this: every language has this many texts.
inline constexpr std::size_t kTextCount = static_cast<std::size_t>(TextId::PostScore);

}  // namespace qov
