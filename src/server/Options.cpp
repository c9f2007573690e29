/*
 * Turns command-line words and config-file lines into an Options value, and supplies the help text
 * and the fallback data folder. parseOptions walks the words from left to right and writes into
 * the caller's Options as it goes; at --config it has readConfigFile turn the file into the same
 * kind of words and calls itself on them. Numbers go through number, directly or by way of rate,
 * and are stored only when in range. A failure returns false with a message in the caller's
 * string, and fields set before it keep their new values.
 */
#include "server/Options.h"

#include <cstdlib>
#include <fstream>

namespace qsrv {

// The defaults quoted here are plain text, not taken from the option structs, so a changed default
// or a new option must be edited here as well.
std::string usageText() {
    return "Usage: quovana-server [options]\n"
           "\n"
           "The Quovana leaderboard service: accounts, boards and achievements, every score proven by\n"
           "re-simulating its replay with the game's own verifier.\n"
           "\n"
           "  -h, --help                  show this text and exit\n"
           "  --version                   show the version and exit\n"
           "  --man                       print the manual page (roff) and exit\n"
           "  --config FILE               read options from FILE (lines \"name = value\"; # comments)\n"
           "  --role api|worker|all       serve the API, verify, or both (default all)\n"
           "  --listen ADDR:PORT          listen there (default 127.0.0.1:8480; port 0: any free port)\n"
           "  --port-file FILE            write the port listened on to FILE\n"
           "  --data-dir DIR              keep the SQLite database in DIR (default $STATE_DIRECTORY, else\n"
           "                              $XDG_DATA_HOME/quovana-server, else ~/.local/share/quovana-server)\n"
           "  --db FILE|postgresql://...  the database: a SQLite file, or PostgreSQL (many processes)\n"
           "  --verifier PATH             the game program that verifies replays (default: the quovana\n"
           "                              installed beside this program)\n"
           "  --workers N                 verification threads in this process (default 2)\n"
           "  --lease S                   a worker's hold on a job before another may take it (default 600)\n"
           "  --verify-cpu S              CPU-time limit of one verification, and a second more for\n"
           "                              each 30 s of play in the replay (default 30)\n"
           "  --verify-wall S             wall-clock limit of one verification, and two seconds more for\n"
           "                              each 30 s of play (default 45; never past 80 % of the lease)\n"
           "  --verify-memory MB          address-space limit of one verification (default 2048)\n"
           "  --threads N                 HTTP threads (default: one per core, 4 to 16)\n"
           "  --connections N             open connections in all (default 4096)\n"
           "  --per-address-connections N open connections from one address (default 256)\n"
           "  --timeout S                 close a connection idle this long (default 15)\n"
           "  --rate-address R[,B]        requests per second from one address, burst B (default 50,100;\n"
           "                              0: no limit)\n"
           "  --rate-token R[,B]          requests per second with one token (default 20,40)\n"
           "  --tls-cert FILE --tls-key FILE  serve HTTPS with this certificate and key (PEM)\n"
           "  --trusted-proxy ADDR        a reverse proxy whose X-Forwarded-For names the client (repeatable)\n"
           "  --cors-origin ORIGIN        let the browser build at ORIGIN call the API (repeatable)\n"
           "  --public-url URL            this service's address as players reach it (for links)\n"
           "  --web-url URL               the browser build, for the \"watch\" links of score pages\n"
           "  --board-cache S             how long a board read is reused (default 1)\n";
}

// The first usable variable wins, in the order the help text gives. A variable that is set but
// empty counts as unset.
std::string defaultDataDir() {
    if (const char* state = std::getenv("STATE_DIRECTORY"); state && *state) return state;
    // A relative XDG_DATA_HOME is passed over, as the XDG base directory rules ask, and HOME is
    // tried next.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return std::string(xdg) + "/quovana-server";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/quovana-server";
    // With none of the variables usable the folder is relative, so it depends on the directory the
    // program was started in.
    return "quovana-server-data";
}

namespace {

// Accepts the text only if strtod uses it up to the end and the value lies between low and high,
// both included. "30s" stops at the s and is refused; "1e3" is read as 1000. On failure out is
// left untouched, so a caller may pass an option's field directly and keep its default.
bool number(const std::string& text, double low, double high, double& out) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // The range is tested as "not inside" because both comparisons are false for NaN, which is
    // thus refused. The test for empty text is needed since strtod then stops at the terminating
    // zero, which looks like a full read.
    if (text.empty() || *end || !(v >= low && v <= high)) return false;
    out = v;
    return true;
}

// Reads "R" or "R,B". Without a burst it is twice the rate: "20" gives 20 and 40, while "20,60"
// gives 20 and 60. The rate may be 0, which switches the limit off, but a burst that is written
// out must be at least 1.
bool rate(const std::string& text, double& r, double& burst) {
    const std::size_t comma = text.find(',');
    // With no comma the length is npos, and substr then takes the whole text.
    if (!number(text.substr(0, comma), 0, 1e9, r)) return false;
    if (comma == std::string::npos) {
        burst = r * 2;
        return true;
    }
    return number(text.substr(comma + 1), 1, 1e9, burst);
}

}  // namespace

// Appends two words for each setting: "workers = 4" becomes "--workers" and "4". Names are not
// checked here; parseOptions reports an unknown one. At a malformed line it stops, leaving the
// words of the earlier lines in args.
bool readConfigFile(const std::string& path, std::vector<std::string>& args, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read the config file " + path;
        return false;
    }
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so the number in the error matches
        // the line in an editor.
        ++n;
        // The line is cut at its first # wherever that stands, so a value cannot contain one.
        const std::size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos) continue;
        // The split is at the first equals sign, so a value may hold more of them: "web-url =
        // /play?a=b" keeps "/play?a=b" whole.
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) {
            error = path + ":" + std::to_string(n) + ": expected name = value";
            return false;
        }
        // Carriage returns are dropped at the end so that a value from a file with Windows line
        // endings does not keep one. A part made of spaces and tabs alone becomes an empty string.
        auto trim = [](std::string s) {
            const std::size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t\r");
            return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
        };
        args.push_back("--" + trim(line.substr(0, eq)));
        args.push_back(trim(line.substr(eq + 1)));
    }
    return true;
}

// Options take effect in order, so the last use of a single-valued option wins, while the
// repeatable ones collect their values.
bool parseOptions(const std::vector<std::string>& args, Options& out, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string v;
        // Takes the next word as the value, whatever it looks like, and moves i past it so that
        // the loop does not read it as an option. arg still refers to the option's own name
        // afterwards, which the messages rely on.
        auto value = [&]() {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        double d = 0;
        // Returns false so that a branch can set the message and leave in one statement.
        auto bad = [&]() {
            error = "bad value for " + arg + ": " + v;
            return false;
        };
        if (arg == "-h" || arg == "--help") {
            out.help = true;
        } else if (arg == "--version") {
            out.version = true;
        } else if (arg == "--man") {
            out.man = true;
        } else if (arg == "--config") {
            if (!value()) return false;
            // The file's words are parsed at the point where --config stands: options after it
            // override the file, and the file overrides those before it. A separate list is used
            // because args is being walked.
            std::vector<std::string> more;
            if (!readConfigFile(v, more, error) || !parseOptions(more, out, error)) return false;
        } else if (arg == "--role") {
            if (!value()) return false;
            if (v != "api" && v != "worker" && v != "all") return bad();
            out.role = v;
        } else if (arg == "--listen") {
            if (!value()) return false;
            // Splitting at the last colon leaves the colons of an IPv6 address in the host:
            // "::1:8480" gives "::1" and 8480. A value without a colon is refused, so the port
            // cannot be left out.
            const std::size_t colon = v.rfind(':');
            if (colon == std::string::npos || !number(v.substr(colon + 1), 0, 65535, d)) return bad();
            out.host = v.substr(0, colon);
            out.port = static_cast<int>(d);
        } else if (arg == "--port-file") {
            if (!value()) return false;
            out.portFile = v;
        } else if (arg == "--data-dir") {
            if (!value()) return false;
            out.dataDir = v;
        } else if (arg == "--db") {
            if (!value()) return false;
            out.db = v;
        } else if (arg == "--verifier") {
            if (!value()) return false;
            out.verifier = v;
        } else if (arg == "--workers") {
            if (!value() || !number(v, 0, 256, d)) return bad();
            out.workers = static_cast<int>(d);
        } else if (arg == "--lease") {
            // The field itself is the target here, as it is a double; integer options go through d
            // and a cast.
            if (!value() || !number(v, 1, 86400, out.leaseSeconds)) return bad();
        } else if (arg == "--verify-cpu") {
            if (!value() || !number(v, 1, 3600, out.verifierLimits.cpuSeconds)) return bad();
        } else if (arg == "--verify-wall") {
            if (!value() || !number(v, 1, 3600, out.verifierLimits.wallSeconds)) return bad();
        } else if (arg == "--verify-memory") {
            if (!value() || !number(v, 64, 1 << 20, d)) return bad();
            // Megabytes to bytes by a shift of 20: 2048 becomes 2147483648. The cast to 64 bits
            // comes first because that result no longer fits a 32-bit int; the largest value
            // accepted, 1048576 MB, gives 2 to the power 40.
            out.verifierLimits.addressSpaceBytes = static_cast<std::uint64_t>(d) << 20;
        } else if (arg == "--threads") {
            if (!value() || !number(v, 1, 256, d)) return bad();
            out.http.threads = static_cast<int>(d);
        } else if (arg == "--connections") {
            if (!value() || !number(v, 1, 1e6, d)) return bad();
            out.http.connections = static_cast<int>(d);
        } else if (arg == "--per-address-connections") {
            if (!value() || !number(v, 1, 1e6, d)) return bad();
            out.http.perAddress = static_cast<int>(d);
        } else if (arg == "--timeout") {
            if (!value() || !number(v, 1, 3600, d)) return bad();
            out.http.timeoutSeconds = static_cast<int>(d);
        } else if (arg == "--rate-address") {
            if (!value() || !rate(v, out.http.addressRate, out.http.addressBurst)) return bad();
        } else if (arg == "--rate-token") {
            if (!value() || !rate(v, out.http.tokenRate, out.http.tokenBurst)) return bad();
        } else if (arg == "--tls-cert") {
            if (!value()) return false;
            // Only the path is kept. The file is not opened here, so a wrong path does not fail
            // the parse.
            out.tlsCertificateFile = v;
        } else if (arg == "--tls-key") {
            if (!value()) return false;
            out.tlsKeyFile = v;
        } else if (arg == "--trusted-proxy") {
            if (!value()) return false;
            // Each use adds one entry to a set, so naming the same proxy twice changes nothing.
            out.http.trustedProxies.insert(v);
        } else if (arg == "--cors-origin") {
            if (!value()) return false;
            out.http.corsOrigins.insert(v);
        } else if (arg == "--public-url") {
            if (!value()) return false;
            out.publicUrl = v;
        } else if (arg == "--web-url") {
            if (!value()) return false;
            out.webUrl = v;
        } else if (arg == "--board-cache") {
            if (!value() || !number(v, 0, 3600, out.boardCacheSeconds)) return bad();
        } else {
            // Words without dashes end here too, since the program takes no positional arguments.
            error = "unknown option " + arg + " (--help lists them)";
            return false;
        }
    }
    return true;
}

}  // namespace qsrv
