// quovana-server: the leaderboard service, in one program with two roles.

#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "server/Api.h"
#include "server/HttpServer.h"
#include "server/Log.h"
#include "server/Options.h"
#include "server/Store.h"
#include "server/Worker.h"

using namespace qsrv;

namespace {

// Upper bound on the pause between two housekeeping passes in main's loop; a stop signal ends the
// pause early.
constexpr int kCheckpointSeconds = 30;

// Puts the text that options.help prints into a roff page, between .nf and .fi so that its line
// breaks survive. A backslash would start a roff escape and a bare hyphen can be set as a
// typographic one, so both are escaped: -p is written as \-p.
std::string manPage() {
    std::string text = usageText(), roff;
    roff += ".TH QUOVANA-SERVER 8 \"\" \"quovana-server " QUOVANA_VERSION "\"\n";
    roff += ".SH NAME\nquovana-server \\- the Quovana leaderboard service\n.SH SYNOPSIS\n.nf\n";
    for (char c : text) {
        if (c == '\\')
            roff += "\\\\";
        else if (c == '-')
            roff += "\\-";
        else
            roff.push_back(c);
    }
    roff += ".fi\n.SH FILES\n/etc/quovana-server.conf\n";
    return roff;
}

}  // namespace

// Returns 2 for options that do not parse, 1 when starting fails or an exception gets this far,
// and 0 after help, version, man page or a stop by signal.
int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!parseOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr, "quovana-server: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("quovana-server %s\n", QUOVANA_VERSION);
        return 0;
    }
    if (options.man) {
        std::fputs(manPage().c_str(), stdout);
        return 0;
    }
    // Signals are taken by the main thread alone (sigtimedwait below).
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Threads inherit the mask of the thread that creates them, so this has to come before the
    // workers and the HTTP server start. An unblocked SIGTERM would by default end the process at
    // once, without the stop calls at the end.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // Writing to a connection the peer has closed then fails with EPIPE instead of ending the
    // process.
    signal(SIGPIPE, SIG_IGN);

    try {
        std::string db = options.db;
        if (db.empty()) {
            const std::string dir = options.dataDir.empty() ? defaultDataDir() : options.dataDir;
            std::filesystem::create_directories(dir);
            chmod(dir.c_str(), 0700);
            db = dir + "/quovana.sqlite";
        }
        // One more than the HTTP threads and workers together, as the main thread uses the
        // database too, in maintain(): 8 threads and 4 workers give 13.
        auto database = openDatabase(db, options.http.threads + options.workers + 1);
        Store store(std::move(database), static_cast<std::int64_t>(options.boardCacheSeconds * 1e6));
        Metrics metrics;

        std::unique_ptr<Worker> worker;
        // The role "api" needs no verifier and "worker" opens no port; with any other role both
        // halves run in this process, sharing store and metrics.
        if (options.role != "api" && options.workers > 0) {
            WorkerConfig config;
            config.verifier = options.verifier.empty() ? defaultVerifier(argv[0]) : options.verifier;
            auto build = readVerifierBuild(config.verifier, error);
            if (!build) {
                std::fprintf(stderr, "quovana-server: %s\n", error.c_str());
                return 1;
            }
            config.build = *build;
            config.limits = options.verifierLimits;
            // Fractions survive the change to microseconds: 1.5 seconds become 1500000.
            config.leaseMicros = static_cast<std::int64_t>(options.leaseSeconds * 1e6);
            logLine("verifying with " + config.verifier + " (Quovana " + build->gameVersion + "), " +
                    (networkIsolation() ? "each run in a network namespace of its own"
                                        : "without network namespaces (the kernel refuses them here)"));
            worker = std::make_unique<Worker>(store, config, metrics);
            worker->start(options.workers);
        }

        // Unequal only when one of the two files is named without the other; both or neither pass.
        if (options.tlsCertificateFile.empty() != options.tlsKeyFile.empty())
            throw std::runtime_error("--tls-cert and --tls-key go together");
        auto slurp = [](const std::string& path) {
            std::ifstream in(path, std::ios::binary);
            if (!in) throw std::runtime_error("cannot read " + path);
            return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        };
        if (!options.tlsCertificateFile.empty()) {
            options.http.tlsCertificate = slurp(options.tlsCertificateFile);
            options.http.tlsKey = slurp(options.tlsKeyFile);
        }
        const std::string scheme = options.http.tlsCertificate.empty() ? "http://" : "https://";

        // Declared before http and so destroyed after it: the request handler below holds a
        // reference to this pointer.
        std::unique_ptr<Api> api;
        std::unique_ptr<HttpServer> http;
        if (options.role != "worker") {
            ApiConfig config;
            config.webUrl = options.webUrl;
            api = std::make_unique<Api>(store, metrics, config);
            http = std::make_unique<HttpServer>(
                options.http, [&api](const Request& rq) { return api->handle(rq); }, &Api::bodyLimit, metrics);
            if (!http->start(options.host, static_cast<std::uint16_t>(options.port), error)) {
                std::fprintf(stderr, "quovana-server: %s\n", error.c_str());
                return 1;
            }
            // Uses the port the server reports once started, not the option, so the log line, the
            // default public URL and the port file agree.
            const std::string where = options.host + ":" + std::to_string(http->port());
            api->setPublicUrl(options.publicUrl.empty() ? scheme + where : options.publicUrl);
            if (!options.portFile.empty()) {
                // The stream is a temporary, closed at the end of its statement, so the file is
                // complete before the rename; a reader waiting for portFile does not see it half
                // written.
                const std::string temporary = options.portFile + ".tmp";
                std::ofstream(temporary) << http->port() << "\n";
                std::filesystem::rename(temporary, options.portFile);
            }
            logLine("serving on " + scheme + where + " (" + (db.rfind("postgres", 0) == 0 ? "PostgreSQL" : db) + ")");
        }

        for (;;) {
            timespec wait{kCheckpointSeconds, 0};
            // Gives -1 when the time runs out, which leads to housekeeping. A signal that comes
            // during maintain() stays pending, being blocked, and is picked up by the next wait.
            const int got = sigtimedwait(&signals, nullptr, &wait);
            if (got == SIGINT || got == SIGTERM) break;
            try {
                store.database().maintain();
            } catch (const std::exception& e) {
                // A failed pass is logged and tried again after the next wait; it does not stop
                // the service.
                logLine(std::string("housekeeping failed: ") + e.what());
            }
        }
        logLine("stopping");
        if (http) http->stop();
        if (worker) worker->stop();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quovana-server: %s\n", e.what());
        return 1;
    }
    return 0;
}
