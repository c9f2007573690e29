// The stored-settings reader: StoredSettings::reload() on a data directory
// whose settings.xml is the input, then the game's own readers of those
// values (the high-score table, the stored volumes). Every value read must
// survive flush() and a second reload() unchanged: what the player had is
// never lost by being written back. Then the input is what another copy of
// the game wrote while this one held a table of its own: the flush merges,
// keeping the file's keys, this copy's own key and its new score unless the
// file holds five better ones.

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>
#include <pugixml.hpp>
#include <string>

#include "FuzzSupport.h"
#include "config/GameGlobal.h"
#include "config/Highscores.h"
#include "config/SettingsKeys.h"
#include "config/StoredTuning.h"
#include "engine/StoredSettings.h"

using namespace qov;

namespace {

std::string g_strDirectory;

// The keys the file names, as a reader of the format sees them.
std::map<std::string, bool> keysOf(const std::uint8_t* data, std::size_t size) {
    std::map<std::string, bool> keys;
    pugi::xml_document doc;
    const unsigned int options = (pugi::parse_default | pugi::parse_ws_pcdata) & ~pugi::parse_eol;
    if (!doc.load_buffer(data, size, options)) return keys;
    for (pugi::xml_node value : doc.child("settings").children("value"))
        if (*value.attribute("key").value()) keys[value.attribute("key").value()] = true;
    return keys;
}

bool wholeInt(const std::string& text, int& out) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || errno == ERANGE || value < INT_MIN || value > INT_MAX) return false;
    out = static_cast<int>(value);
    return true;
}

// A stored score as the table reads it: decimal digits only, else 0.
unsigned long long scoreText(const std::string& text) {
    if (text.empty() || text.size() > 20 || text.find_first_not_of("0123456789") != std::string::npos) return 0;
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    return errno == ERANGE ? 0 : value;
}

void checkTypedReads(const qe::StoredSettings& store, const std::string& key) {
    const std::string text = store.getStringForKey(key,
                                                   "\x01"
                                                   "absent");
    QFUZZ_CHECK(store.hasKey(key));
    QFUZZ_CHECK(store.getBoolForKey(key, true) == (text == "true"));
    QFUZZ_CHECK(store.getBoolForKey(key, false) == (text == "true"));
    int number = 0;
    if (wholeInt(text, number)) {
        QFUZZ_CHECK(store.getIntegerForKey(key, 1) == number && store.getIntegerForKey(key, 2) == number);
    } else {
        QFUZZ_CHECK(store.getIntegerForKey(key, 1) == 1 && store.getIntegerForKey(key, 2) == 2);
    }
    (void)store.getFloatForKey(key, 0.5f);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qfuzz::quietLog();
    g_strDirectory = qfuzz::scratchSubdirectory("settings");
    qe::StoredSettings::setDataDirectory(g_strDirectory);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = g_strDirectory + "/" + qe::StoredSettings::kFileName;
    qfuzz::writeFile(path, data, size);
    qe::StoredSettings* store = qe::StoredSettings::inst();
    store->reload();
    QFUZZ_CHECK(store->filePath() == path);

    const std::map<std::string, bool> keys = keysOf(data, size);
    std::map<std::string, std::string> values;
    for (const auto& entry : keys) {
        QFUZZ_CHECK(store->hasKey(entry.first));
        values[entry.first] = store->getStringForKey(entry.first);
        checkTypedReads(*store, entry.first);
    }

    // What the game reads at start-up and on the high-score screen.
    const Highscores scores;
    QFUZZ_CHECK(scores.m_lScores.size() == static_cast<std::size_t>(Highscores::kNumHighscores));
    GameGlobal& global = GameGlobal::inst();
    applyStoredSettings(global);
    for (float volume : {global.BGMVolume.m_fValue, global.SFXVolume.m_fValue})
        QFUZZ_CHECK(volume >= 0.0f && volume <= 1.0f);
    for (int i = 0; i < 30; ++i) (void)store->getBoolForKey(achievementKey(i), kDefaultAchievement);

    // Written back and read again, nothing changes.
    QFUZZ_CHECK(store->flush());
    store->reload();
    for (const auto& [key, value] : values) {
        QFUZZ_CHECK(store->hasKey(key));
        QFUZZ_CHECK(store->getStringForKey(key,
                                           "\x01"
                                           "lost") == value);
    }

    // This copy's own table, read from a file of its own; the input lands
    // on disk before its next flush.
    const std::string ownKey =
        "\x01"
        "own";
    store->reload();
    for (int position = 1; position <= Highscores::kNumHighscores; ++position)
        store->setStringForKey(highscoreKey(position), std::to_string(60 - 10 * position));  // 50 .. 10
    QFUZZ_CHECK(store->flush());
    store->reload();
    constexpr unsigned long long kNewScore = 45;
    Highscores table;
    table.m_lScores = {50, 40, 30, 20, 10};
    store->setStringForKey(ownKey, "mine");
    qfuzz::writeFile(path, data, size);
    table.addScore(kNewScore);
    store->reload();
    QFUZZ_CHECK(store->getStringForKey(ownKey) == "mine");
    for (const auto& [key, value] : values) {
        if (key.rfind("HS", 0) == 0 || key.rfind("Achv", 0) == 0 || key == ownKey) continue;
        QFUZZ_CHECK(store->getStringForKey(key,
                                           "\x01"
                                           "lost") == value);
    }
    int better = 0;
    for (int position = 1; position <= Highscores::kNumHighscores; ++position) {
        auto it = values.find(highscoreKey(position));
        better += it != values.end() && scoreText(it->second) > kNewScore;
    }
    unsigned long long previous = ~0ULL;
    bool kept = false;
    for (int position = 1; position <= Highscores::kNumHighscores; ++position) {
        const std::string text = store->getStringForKey(highscoreKey(position),
                                                        "\x01"
                                                        "none");
        const unsigned long long score = scoreText(text);
        QFUZZ_CHECK(text == std::to_string(score));
        QFUZZ_CHECK(score <= previous);
        previous = score;
        kept = kept || score == kNewScore;
    }
    QFUZZ_CHECK(kept || better >= Highscores::kNumHighscores);
    return 0;
}
