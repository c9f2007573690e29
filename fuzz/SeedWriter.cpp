// Writes the settings.xml and service.xml seeds of the fuzz corpus with the
// game's own code, so the seeds are exactly what a player's files look like:
//   fuzz_seed_writer fuzz/corpus
// puts them in corpus/settings/ and corpus/service_file/.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "config/Highscores.h"
#include "config/SettingsKeys.h"
#include "engine/Log.h"
#include "engine/StoredSettings.h"
#include "host/LocalService.h"

using namespace qov;

namespace fs = std::filesystem;

namespace {

bool copyInto(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::create_directories(fs::path(to).parent_path(), ec);
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) std::fprintf(stderr, "cannot copy %s to %s: %s\n", from.c_str(), to.c_str(), ec.message().c_str());
    return !ec;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIRECTORY\n", argv[0]);
        return 2;
    }
    const std::string corpus = argv[1];
    std::error_code ec;
    const fs::path work = fs::temp_directory_path() / ("quovana-seeds-" + std::to_string(::getpid()));
    fs::remove_all(work, ec);
    fs::create_directories(work, ec);

    // A player's settings after a few games: volumes, the tutorial flag, the
    // rating counters, high scores and some achievements.
    qe::StoredSettings::setDataDirectory(work.string());
    qe::StoredSettings* store = qe::StoredSettings::inst();
    store->setFloatForKey(kKeyBGMVol, 0.8f);
    store->setFloatForKey(kKeySFXVol, 0.35f);
    store->setBoolForKey(kKeyPlayedOnce, true);
    store->setStringForKey(kKeyRated, kRatedFalse);
    store->setIntegerForKey(kKeyPlaysUntilAsk, 3);
    store->setIntegerForKey(kKeyRateDeclined, 0);
    for (int i : {0, 6, 13, 15}) store->setBoolForKey(achievementKey(i), true);
    Highscores scores;
    for (unsigned long long score : {1250000ULL, 987654321ULL, 42ULL}) scores.addScore(score);  // flushes
    bool ok = copyInto(store->filePath(), corpus + "/settings/settings.xml");

    // Texts that need escaping, and white space that must be kept.
    store->setStringForKey("Note", " a & b <c> \"d\" 'e' \xC3\xA9\t\r\n ");
    store->setStringForKey("Blank", "   ");
    store->setStringForKey("Empty", "");
    ok = store->flush() && copyInto(store->filePath(), corpus + "/settings/settings-texts.xml") && ok;

    // A profile with unlocks, progress and posted scores.
    {
        qhost::LocalService service(work.string());
        service.unlockAchievement("788232");
        service.unlockAchievement("797522");
        service.updateAchievementPercentage("797492", 37.5f);
        service.updateAchievementPercentage("797502", 18.75f);
        for (const char* score : {"1250000", "987654321", "42", "18446744073709551615"}) service.postScore(score);
        ok = service.submitData() && ok;
        ok = copyInto(service.filePath(), corpus + "/service_file/service.xml") && ok;
    }
    fs::remove_all(work, ec);
    return ok ? 0 : 1;
}
