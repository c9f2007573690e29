// The stored-settings reader: StoredSettings::reload() on a data directory
// whose settings.xml is the input, then the game's own readers of those
// values (the high-score table, the stored volumes). Every value read must
// survive flush() and a second reload() unchanged: what the player had is
// never lost by being written back.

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

void checkTypedReads(const qe::StoredSettings& store, const std::string& key) {
    const std::string text = store.getStringForKey(key, "\x01" "absent");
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
        QFUZZ_CHECK(store->getStringForKey(key, "\x01" "lost") == value);
    }
    return 0;
}
