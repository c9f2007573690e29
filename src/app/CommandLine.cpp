/*
 * Turns the program's arguments into a CommandLine and holds the text that --help prints.
 * parseCommandLine walks argv once from left to right, matches each argument against the known
 * options and fetches a value where the option takes one. Numbers go through the small parsers,
 * which accept a text only as a whole and within given limits, and language codes go through
 * languageFileCode. The first bad option ends the walk with one line in error. Nothing is carried
 * out here: even --help and --version merely set a flag for the caller to act on.
 */
#include "app/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/FloatChars.h"
#include "game/GameScene.h"

using namespace qov;

namespace app {

namespace {

// Reads a decimal whole number between minimum and maximum, both included. On any failure out
// keeps what it had, so a caller's default survives.
bool parseLong(const char* text, long long minimum, long long maximum, long long& out) {
    // An empty text needs its own test: strtoll would give 0 and leave end on the terminator,
    // which looks like a number read to its end.
    if (!text || !*text) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise refuse a good number.
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    // Anything left after the digits refuses the text, so "12a" is not read as 12. On overflow
    // strtoll returns the nearest limit of long long, which ERANGE tells from a number really
    // given.
    if (*end != '\0' || errno == ERANGE || value < minimum || value > maximum) return false;
    out = value;
    return true;
}

// The counterpart of parseLong for fractions: whole text, limits included, out untouched on
// failure.
bool parseFloat(const char* text, float minimum, float maximum, float& out) {
    if (!text || !*text) return false;
    // The one float reader of every build: a time step feeds the game.
    const char* last = text + std::strlen(text);
    float value = 0.0f;
    const auto [ptr, ec] = qe::fromChars(text, last, value);
    // The isfinite test is what stops NaN, as each comparison with NaN is false and would let it
    // through the range check.
    if (ec != std::errc() || ptr != last || !std::isfinite(value) || value < minimum || value > maximum) return false;
    out = value;
    return true;
}

// Reads a size such as "960x640", split at the first small x. A second x, as in "960x640x2", stays
// in the height's text and makes parseLong refuse it. Both numbers must pass before w or h is
// written, so a half-good size changes neither.
bool parseSize(const char* text, int& w, int& h) {
    if (!text) return false;
    const char* x = std::strchr(text, 'x');
    if (!x) return false;
    long long lw = 0, lh = 0;
    // The width needs a copy that ends before the x, because parseLong refuses a number with
    // anything behind it. The height already ends where the argument does.
    const std::string width(text, static_cast<size_t>(x - text));
    if (!parseLong(width.c_str(), 160, 16384, lw) || !parseLong(x + 1, 120, 16384, lh)) return false;
    w = static_cast<int>(lw);
    h = static_cast<int>(lh);
    return true;
}

}  // namespace

// Each of the files' own codes maps to itself, so a code that has been through here can go through
// again unchanged. The comparison is exact: "FR" is unknown.
std::string languageFileCode(const std::string& code) {
    static const std::pair<const char*, const char*> kCodes[] = {
        {"en", "en"}, {"fr", "fr"}, {"it", "it"}, {"ge", "ge"}, {"de", "ge"},
        {"sp", "sp"}, {"es", "sp"}, {"ko", "ko"}, {"ch", "ch"}, {"zh", "ch"},
    };
    for (const auto& [given, file] : kCodes)
        if (code == given) return file;
    // The empty result is how parseCommandLine recognises an unknown code.
    return {};
}

// The text is fixed, so its numbers do not follow the code. The tracks' 1-11 stands here and in
// the --track message, while the check itself uses GameScene::kTrackCount; the defaults named here
// live in CommandLine's initialisers.
std::string usageText() {
    return "Usage: quovana [options]\n"
           "\n"
           "  -h, --help             show this text and exit\n"
           "  --version              show the version and exit\n"
           "  --licenses             show the licences of the libraries and fonts the game uses and exit\n"
           "  --man                  print the manual page (roff) and exit\n"
           "  --window WxH           window size in pixels (default: as the window was left, else 960x640;\n"
           "                         the 480x320 view scales to fit)\n"
           "  --fullscreen           start in fullscreen (F11 or Alt+Enter toggles; remembered)\n"
           "  --headless             no window: software renderer, no sound device, fixed time step\n"
           "  --frames N             stop after N frames\n"
           "  --fixed-dt S           headless time step in seconds (default 0.016667)\n"
           "  --render-every N       headless: draw only every Nth frame (the last is always drawn)\n"
           "  --seed N               seed the game's random numbers with N instead of the clock\n"
           "  --track N              start every game on track N (1-11) of the soundtrack\n"
           "  --screenshot FILE      write the last frame as a PNG\n"
           "  --data-dir DIR         keep settings and scores in DIR (default $XDG_DATA_HOME/quovana, else\n"
           "                         ~/.local/share/quovana; with no HOME and no absolute XDG_DATA_HOME,\n"
           "                         quovana-data in the current directory)\n"
           "  --service URL          the online leaderboard service (http:// or https://; also\n"
           "                         $QUOVANA_SERVICE, or the stored setting ServiceURL); \"none\": the local one\n"
           "  --watch FILE           watch a replay as one chosen on the high-score screen, which follows it\n"
           "  --replay-player NAME   with --replay or --watch: whose game it is, shown while it plays\n"
           "  --dashboard PAGE       open the service's dashboard at once: today, week, all, games, awards, profile\n"
           "  --log-level LEVEL      verbose, debug, info, warn or error (default info)\n"
           "  --scene NAME           view a scene instead of starting at the splash: splash, language, menu,\n"
           "                         options, tutorial (tutorial2, tutorial3), credits (credits2-credits6),\n"
           "                         highscores, loading, game, pause, gameover\n"
           "                         (settings and scores are left as they are, unless --data-dir is given)\n"
           "  --language CODE        play in this language, no language screen (not remembered): en, fr, it,\n"
           "                         de (or ge), es (or sp), ko, zh (or ch); with --scene, default en\n"
           "  --autoplay             a bot plays (through touches only); one line per game on standard output\n"
           "  --games N              autoplay: stop after N finished games\n"
           "  --jitter-dt            autoplay, headless: random steps of 0.005-0.05 s and now and then a 0.25 s stall\n"
           "  --soak-actions         autoplay: pause, background, memory warnings, quitting games, menu detours\n"
           "  --quit-to-menu         autoplay: leave the game-over screen for the main menu, not play again\n"
           "  --flush-every N        autoplay: flush the stored settings every N frames\n"
           "  --calm M               autoplay: the first M minutes of each game with short flights and rests\n"
           "  --give-up              autoplay: launch, then neither catch the ball nor dodge (a short game)\n"
           "  --bug-blaster          autoplay: let the ball go when a falling power-up hangs over the\n"
           "                         Blaster, which starts a Bug Blaster; with --give-up, give up after\n"
           "                         the first one\n"
           "  --replay FILE          watch a recorded game (Space or P pauses, Right or D plays it four times\n"
           "                         as fast)\n"
           "  --verify               with --headless --replay: re-run the game as fast as it goes and check\n"
           "                         its score, tags and best chain against the recorded ones (exit 0 if equal,\n"
           "                         1 if not, 2 if the replay cannot be played back)\n";
}

// Fields are written as their options come up and out is not reset first, so defaults come from
// the CommandLine passed in and a repeated value option keeps its last value. After a failure out
// still holds what came before the bad option.
bool parseCommandLine(int argc, const char* const* argv, CommandLine& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Steps i on to the option's value, so the loop does not then read that value as an
        // option. The next argument is taken whatever it looks like, which is what lets "--seed
        // -5" work.
        auto value = [&](const char*& v) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        // A file or folder: an empty name would quietly mean none.
        auto path = [&](const char*& v) {
            // When the value is missing altogether, value has already written the error.
            if (!value(v)) return false;
            if (*v) return true;
            error = arg + " needs a name, not an empty one";
            return false;
        };
        const char* v = nullptr;
        if (arg == "--help" || arg == "-h") {
            out.help = true;
        } else if (arg == "--version") {
            out.version = true;
        } else if (arg == "--licenses") {
            out.licenses = true;
        } else if (arg == "--man") {
            out.man = true;
        } else if (arg == "--headless") {
            out.headless = true;
        } else if (arg == "--fullscreen") {
            out.fullscreen = true;
        } else if (arg == "--window") {
            if (!value(v)) return false;
            if (!parseSize(v, out.windowWidth, out.windowHeight)) {
                error = "--window takes WIDTHxHEIGHT in pixels, e.g. 960x640";
                return false;
            }
            out.windowGiven = true;
        } else if (arg == "--frames") {
            if (!value(v)) return false;
            // Starting at 1 keeps a given count apart from the default of -1.
            if (!parseLong(v, 1, 1LL << 40, out.frames)) {
                error = "--frames takes a positive whole number";
                return false;
            }
        } else if (arg == "--fixed-dt") {
            if (!value(v)) return false;
            if (!parseFloat(v, 0.0001f, 1.0f, out.fixedDt)) {
                error = "--fixed-dt takes seconds between 0.0001 and 1";
                return false;
            }
        } else if (arg == "--render-every") {
            if (!value(v)) return false;
            long long n = 0;
            // Read as a long long and narrowed below; the upper limit keeps the cast to int from
            // losing anything.
            if (!parseLong(v, 1, 1000000, n)) {
                error = "--render-every takes a positive whole number";
                return false;
            }
            out.renderEvery = static_cast<int>(n);
        } else if (arg == "--seed") {
            if (!value(v)) return false;
            long long n = 0;
            // These are the limits of a signed 32-bit number, so the seed fits a long on platforms
            // where that has only 32 bits too.
            if (!parseLong(v, -2147483648LL, 2147483647LL, n)) {
                error = "--seed takes a whole number";
                return false;
            }
            // Zero is a seed like any other and also the field's default, so a flag of its own has
            // to say that one was given.
            out.haveSeed = true;
            out.seed = static_cast<long>(n);
        } else if (arg == "--track") {
            if (!value(v)) return false;
            long long n = 0;
            // Zero is refused because in CommandLine it stands for no track chosen.
            if (!parseLong(v, 1, GameScene::kTrackCount, n)) {
                error = "--track takes a track number from 1 to 11";
                return false;
            }
            out.track = static_cast<int>(n);
        } else if (arg == "--screenshot") {
            if (!path(v)) return false;
            out.screenshot = v;
        } else if (arg == "--service") {
            if (!value(v)) return false;
            out.service = v;
            // Set whatever the text is, so the caller can tell an option given from one left out.
            out.serviceGiven = true;
        } else if (arg == "--watch") {
            if (!value(v)) return false;
            out.watch = v;
        } else if (arg == "--replay-player") {
            if (!value(v)) return false;
            out.replayPlayer = v;
        } else if (arg == "--dashboard") {
            if (!value(v)) return false;
            // The place in this list is the number stored: "today" gives 0 and "all" gives 2. The
            // loop's bound of 6 must grow with the list.
            static const char* const kPages[] = {"today", "week", "all", "games", "awards", "profile"};
            // Cleared first so that an earlier --dashboard cannot hide a bad later one: after
            // "--dashboard week", a second with an unknown page would otherwise keep 1 and pass.
            out.dashboardPage = -1;
            for (int page = 0; page < 6; ++page)
                if (std::string(v) == kPages[page]) out.dashboardPage = page;
            if (out.dashboardPage < 0) {
                error = "--dashboard takes one of today week all games awards profile";
                return false;
            }
        } else if (arg == "--data-dir") {
            if (!path(v)) return false;
            out.dataDir = v;
        } else if (arg == "--scene") {
            if (!value(v)) return false;
            // Kept as given; the name is not checked here.
            out.scene = v;
        } else if (arg == "--language") {
            if (!value(v)) return false;
            // Stored as the files' code, so "es" ends up as "sp". An empty language means that the
            // player chooses, which is why an unknown code has to fail here instead of being
            // stored.
            out.language = languageFileCode(v);
            if (out.language.empty()) {
                error = "--language takes one of en fr it de es ko zh (or the files' ge sp ch)";
                return false;
            }
        } else if (arg == "--autoplay") {
            out.autoplay = true;
        } else if (arg == "--games" || arg == "--flush-every") {
            // Both options take the same range and share this branch; arg puts the right name in
            // the message and picks the field below.
            if (!value(v)) return false;
            long long n = 0;
            if (!parseLong(v, 1, 2147483647LL, n)) {
                error = arg + " takes a positive whole number";
                return false;
            }
            (arg == "--games" ? out.games : out.flushEvery) = static_cast<int>(n);
        } else if (arg == "--jitter-dt") {
            out.jitterDt = true;
        } else if (arg == "--soak-actions") {
            out.soakActions = true;
        } else if (arg == "--quit-to-menu") {
            out.quitToMenu = true;
        } else if (arg == "--calm") {
            if (!value(v)) return false;
            // Zero is allowed and equals the default.
            if (!parseFloat(v, 0.0f, 100000.0f, out.calmMinutes)) {
                error = "--calm takes minutes of play time";
                return false;
            }
        } else if (arg == "--give-up") {
            out.giveUp = true;
        } else if (arg == "--bug-blaster") {
            out.bugBlaster = true;
        } else if (arg == "--replay") {
            if (!path(v)) return false;
            out.replay = v;
        } else if (arg == "--verify") {
            out.verify = true;
        } else if (arg == "--log-level") {
            if (!value(v)) return false;
            // The level's name is not checked here either.
            out.logLevel = v;
        } else {
            // Plain words without dashes end up here as well, and so does "--seed=5", since a
            // value has to be an argument of its own.
            error = "unknown option " + arg + " (see --help)";
            return false;
        }
    }
    // Checked after the loop because the three options may come in any order; within it, "--verify
    // --headless --replay FILE" would fail at its first word.
    if (out.verify && (out.replay.empty() || !out.headless)) {
        error = "--verify goes with --headless --replay FILE";
        return false;
    }
    return true;
}

}  // namespace app
