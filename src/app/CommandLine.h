#pragma once
// The desktop program's options.

#include <string>

namespace app {

struct CommandLine {
    bool help = false;
    bool version = false;
    bool man = false;       // print the manual page
    bool licenses = false;  // print the third-party licences
    bool headless = false;
    bool fullscreen = false;
    int windowWidth = 960;
    int windowHeight = 640;
    bool windowGiven = false;  // --window: this size, not the one remembered
    long long frames = -1;
    float fixedDt = 1.0f / 60.0f;
    bool haveSeed = false;
    long seed = 0;
    int track = 0;  // 1..11: every game starts on this track; 0: on the first
    std::string screenshot;
    std::string dataDir;
    std::string service;  // --service URL
    bool serviceGiven = false;
    int dashboardPage = -1;
    std::string replayPlayer;  // --replay-player NAME
    std::string watch;         // --watch FILE  // --dashboard: the page to open at once
    std::string logLevel;
    int renderEvery = 1;
    std::string scene;  // start at this scene instead of the splash
    // The code of the language files (en, fr, it, ge, sp, ko, ch) for the
    // whole run; empty: the player chooses on the language screen.
    std::string language;
    // The bot (app/Autoplay.h) and its soak options.
    bool autoplay = false;
    int games = -1;  // stop after this many finished games
    bool jitterDt = false;
    bool soakActions = false;
    bool quitToMenu = false;
    int flushEvery = 0;
    float calmMinutes = 0.0f;
    bool giveUp = false;
    bool bugBlaster = false;
    // Play back this replay file; with verify (headless), re-run it and check its result.
    std::string replay;
    bool verify = false;
};

// Parses argv into options. On a bad option writes one line to `error`
// and returns false.
bool parseCommandLine(int argc, const char* const* argv, CommandLine& out, std::string& error);

// The language files' code for a language code the player may give (the
// usual de, es, zh as well as the files' own ge, sp, ch); "" if unknown.
std::string languageFileCode(const std::string& code);

// The text --help prints.
std::string usageText();

}  // namespace app
