#pragma once
// Runs the game's own verifier on one replay in a child process of its
// own: `VERIFIER --headless --replay FILE --verify --data-dir DIR`, with
// CPU-time, address-space and wall-clock limits, no descriptors but its
// output pipes, a temporary data folder, and (where the kernel allows a new
// network namespace) no network.

#include <cstdint>
#include <optional>
#include <string>

#include "replay/ReplayFile.h"

namespace qsrv {

struct VerifierLimits {
    double cpuSeconds = 30;
    double wallSeconds = 45;
    std::uint64_t addressSpaceBytes = 2ull << 30;
};

// The limits for one replay: a long game takes longer to re-simulate (the
// verifier runs about 120 game seconds a CPU second; these allow 30), and
// the wall clock stays inside the worker's lease.
VerifierLimits limitsFor(const qov::replay::Replay& replay, const VerifierLimits& base, double leaseSeconds);

// What the verifier program says of itself (`--version`), read once.
struct VerifierBuild {
    std::string gameVersion;   // "quovana 0.1.0" -> "0.1.0"
    std::string physicsBuild;  // the line "physics build ID", when it prints one
};

std::optional<VerifierBuild> readVerifierBuild(const std::string& program, std::string& error);

// Whether this verifier re-simulates replays of that header's build; false
// with a reason naming both builds when it does not.
bool sameBuild(const qov::replay::Header& header, const VerifierBuild& build, std::string& reason);

struct Verdict {
    std::string state;  // verified, rejected
    std::optional<std::int64_t> score;
    std::string reason;
    double wallSeconds = 0;
    double cpuSeconds = 0;   // the child's user and system time
    double gameSeconds = 0;  // of play re-simulated
};

// The verdict on a replay file's bytes (already read by the replay reader).
Verdict runVerifier(const std::string& program, const std::string& bytes, const VerifierLimits& limits);

// Whether a child here can have a network namespace of its own.
bool networkIsolation();

// The game installed beside this program (bin/quovana or games/quovana).
std::string defaultVerifier(const char* argv0);

}  // namespace qsrv
