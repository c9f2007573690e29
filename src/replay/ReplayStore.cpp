/*
 * Keeps replay files in one folder and uses their names as the index: start time and score are
 * read back from the name, so listing and ranking open no file. storeReplay writes a new file,
 * then ranks the folder through storedReplays and deletes what falls below the kept places. File
 * system calls report through an error code instead of throwing.
 */
#include "replay/ReplayStore.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/DataFile.h"
#include "engine/Log.h"
#include "engine/StoredSettings.h"
#include "replay/ReplayFile.h"

namespace qov {

namespace replay {

namespace {

namespace fs = std::filesystem;

// Empty when there is no data directory, which callers take as nowhere to read or store.
std::string folder() {
    const std::string data = qe::StoredSettings::dataDirectory();
    return data.empty() ? std::string() : (fs::path(data) / kReplayFolder).string();
}

// "replay-<start>-<score>.qovr"
bool parseName(const std::string& name, StoredReplay& out) {
    long long start = 0;
    unsigned long long score = 0;
    char tail[8] = {};
    // All three values must be read, so a name with nothing after the score fails. The width 7
    // leaves room for the terminator in tail, and a longer ending is cut, not overrun: ".qovr.tmp"
    // becomes ".qovr.t" and does not match the suffix.
    if (std::sscanf(name.c_str(), "replay-%lld-%llu%7s", &start, &score, tail) != 3) return false;
    if (std::string(tail) != kFileSuffix) return false;
    out.startTime = start;
    out.score = score;
    return true;
}

bool keepAll() {
    const char* value = std::getenv(kKeepAllVariable);
    // Exactly "1" turns this on; "true" or "yes" does not.
    return value && std::strcmp(value, "1") == 0;
}

}  // namespace

std::vector<StoredReplay> storedReplays() {
    std::vector<StoredReplay> found;
    const std::string dir = folder();
    std::error_code error;
    if (dir.empty() || !fs::is_directory(dir, error)) return found;
    for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
        StoredReplay replay;
        if (!it->is_regular_file(error) || !parseName(it->path().filename().string(), replay)) continue;
        replay.path = it->path().string();
        found.push_back(replay);
    }
    // storeReplay deletes from the end of this order, so it decides which games survive. The path
    // settles full ties, keeping the result independent of the directory's own order.
    std::sort(found.begin(), found.end(), [](const StoredReplay& a, const StoredReplay& b) {
        if (a.score != b.score) return a.score > b.score;
        if (a.startTime != b.startTime) return a.startTime > b.startTime;
        return a.path < b.path;
    });
    return found;
}

bool playableHere(const std::string& path) {
    Replay replay;
    std::string error;
    return readReplayFile(path, replay, error) && compatible(replay.header, error);
}

std::string replayForScore(unsigned long long score) {
    // Of several games with this score, the one with the latest start is found first.
    for (const StoredReplay& replay : storedReplays())
        if (replay.score == score) return replay.path;
    return {};
}

std::string storeReplay(const std::string& bytes, unsigned long long score) {
    qe::StoredSettings* settings = qe::StoredSettings::inst();
    const std::string dir = folder();
    if (dir.empty() || (settings && settings->isMemoryOnly())) return {};
    std::error_code error;
    fs::create_directories(dir, error);
    if (error) {
        qe::logPrint(qe::LogPriority::Warn, qe::kDefaultLogTag, "Cannot make the replay folder %s: %s", dir.c_str(),
                     error.message().c_str());
        return {};
    }
    const long long now = static_cast<long long>(std::time(nullptr));
    std::string path;
    // Two games with the same score can end within one second. If replay-1000-50 is taken, the
    // start in the name moves on to 1001, so the earlier file is not replaced.
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[96];
        std::snprintf(name, sizeof name, "replay-%lld-%llu%s", now + attempt, score, kFileSuffix);
        path = (fs::path(dir) / name).string();
        if (!fs::exists(path, error)) break;
    }
    const bool written = qe::StoredSettings::writeFileAtomically(path, bytes);
    // Each replay has a name of its own: a writer killed half-way leaves a
    // temporary file no later replay's write would clear.
    qe::removeStaleTemporaries(dir, "replay-", kFileSuffix);
    if (!written) {
        qe::logPrint(qe::LogPriority::Warn, qe::kDefaultLogTag, "Cannot write the replay %s", path.c_str());
        return {};
    }
    if (keepAll()) return path;
    // Only the best games are kept; this one too may not be among them.
    const std::vector<StoredReplay> all = storedReplays();
    // Places 0 to 4 stay. With 900, 800, 700, 600 and 500 stored, a new 400 lands at index 5, is
    // removed again, and the result is "".
    for (std::size_t i = kKeptReplays; i < all.size(); ++i) fs::remove(all[i].path, error);
    return fs::exists(path, error) ? path : std::string();
}

}  // namespace replay

}  // namespace qov
