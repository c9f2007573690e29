#pragma once
// The command line (and the same options in a config file).

#include <string>
#include <vector>

#include "server/HttpServer.h"
#include "server/Verifier.h"

namespace qsrv {

struct Options {
    std::string role = "all";  // api, worker or all
    std::string host = "127.0.0.1";
    int port = 8480;
    std::string dataDir;
    std::string db;  // empty: quovana.sqlite in the data folder
    std::string verifier;
    int workers = 2;
    double leaseSeconds = 600;
    VerifierLimits verifierLimits;
    HttpLimits http;
    std::string webUrl;
    std::string publicUrl;
    std::string portFile;
    std::string tlsCertificateFile, tlsKeyFile;
    double boardCacheSeconds = 1.0;
    bool help = false, version = false, man = false;
};

std::string usageText();
// False with the reason in `error`.
bool parseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
// Reads "name = value" lines (the options without their dashes); # starts a comment.
bool readConfigFile(const std::string& path, std::vector<std::string>& args, std::string& error);
std::string defaultDataDir();

}  // namespace qsrv
