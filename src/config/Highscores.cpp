#include "config/Highscores.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "config/SettingsKeys.h"
#include "engine/Log.h"
#include "engine/StoredSettings.h"

namespace qov {

// The stored settings keep every key the game writes.
static_assert(Highscores::kNumHighscores == kHighscoreKeys);

namespace {

// A stored score text as a number: decimal digits only, the whole text, in
// range; anything else reads as 0.
unsigned long long parseStoredScore(const char* text) {
    // strtoull alone would take leading blanks, a sign ("-1" wraps to the
    // largest value) and trailing junk.
    if (!text || *text < '0' || *text > '9') return 0;
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (errno == ERANGE || *end != '\0') return 0;
    return value;
}

// The five stored scores, in key order; absent keys read as 0.
std::vector<unsigned long long> storedScores(const qe::StoredSettings::Values& values) {
    std::vector<unsigned long long> scores;
    for (int position = 1; position <= Highscores::kNumHighscores; ++position) {
        auto it = values.find(highscoreKey(position));
        scores.push_back(parseStoredScore(it == values.end() ? kDefaultHighscore : it->second.c_str()));
    }
    return scores;
}

// The table's five texts as they are (absent keys as empty).
std::vector<std::string> tableTexts(const qe::StoredSettings::Values& values) {
    std::vector<std::string> texts;
    for (int position = 1; position <= Highscores::kNumHighscores; ++position) {
        auto it = values.find(highscoreKey(position));
        texts.push_back(it == values.end() ? std::string() : it->second);
    }
    return texts;
}

// Another copy of the game on the same data directory keeps its own table.
// When only one of the two changed the table since this copy last read or
// wrote the file, that one's table is kept as it is. When both did, the
// merged table is the five best of the file's and of the scores this copy
// added (those in its table that the file did not hold then), so neither
// copy's new scores are lost and none is counted twice.
void mergeStoredHighscores(const qe::StoredSettings::Values& base, const qe::StoredSettings::Values& mine,
                           const qe::StoredSettings::Values& disk, qe::StoredSettings::Values& merged) {
    const std::vector<std::string> baseTexts = tableTexts(base);
    const std::vector<std::string> diskTexts = tableTexts(disk);
    // The other copy added nothing, or the file holds no table (as for any
    // key the file lacks, ours is kept): ours, as merged already.
    if (diskTexts == baseTexts || diskTexts == std::vector<std::string>(Highscores::kNumHighscores)) return;
    if (tableTexts(mine) == baseTexts) {
        for (int position = 1; position <= Highscores::kNumHighscores; ++position) {
            auto it = disk.find(highscoreKey(position));
            if (it != disk.end()) merged[it->first] = it->second;
        }
        return;
    }
    std::vector<unsigned long long> known = storedScores(base);
    std::vector<unsigned long long> scores = storedScores(disk);
    for (unsigned long long score : storedScores(mine)) {
        auto it = std::find(known.begin(), known.end(), score);
        if (it != known.end())
            known.erase(it);
        else if (score != 0)
            scores.push_back(score);
    }
    std::sort(scores.begin(), scores.end(), std::greater<>());
    scores.resize(Highscores::kNumHighscores, 0);
    for (int position = 1; position <= Highscores::kNumHighscores; ++position) {
        char text[32];
        std::snprintf(text, sizeof text, "%llu", scores[static_cast<size_t>(position) - 1]);
        merged[highscoreKey(position)] = text;
    }
}

// The table as the store holds it.
void readTable(const qe::StoredSettings& store, std::vector<unsigned long long>& scores) {
    scores.assign(Highscores::kNumHighscores, 0);
    for (int place = 1; place <= Highscores::kNumHighscores; ++place)
        scores[static_cast<size_t>(place) - 1] =
            parseStoredScore(store.getStringForKey(highscoreKey(place), kDefaultHighscore).c_str());
}

}  // namespace

Highscores& Highscores::inst() {
    static Highscores s_instance;
    return s_instance;
}

Highscores::Highscores() {
    qe::StoredSettings* store = qe::StoredSettings::inst();
    if (!store) return;
    store->setMergeRule("highscores", mergeStoredHighscores);
    for (int position = 1; position <= kNumHighscores; ++position) {
        const std::string key = highscoreKey(position);
        const std::string text = store->getStringForKey(key, kDefaultHighscore);
        const unsigned long long score = parseStoredScore(text.c_str());
        // A damaged or hand-edited file: say what was not taken.
        if (score == 0 && text != "0")
            qe::logPrint(qe::LogPriority::Warn, qe::kDefaultLogTag, "Stored %s \"%s\" is not a score; reading 0",
                         key.c_str(), text.c_str());
        m_lScores.push_back(score);
    }
}

bool Highscores::addScore(unsigned long long score) {
    // Start from the table as the store has it now: any flush since this
    // table was read (an unlock's, the options') may have merged in scores
    // another copy of the game saved, and writing back the older table
    // would drop them.
    if (qe::StoredSettings* store = qe::StoredSettings::inst()) readTable(*store, m_lScores);
    m_lScores.push_back(score);
    std::sort(m_lScores.begin(), m_lScores.end(), std::greater<>());
    m_lScores.resize(kNumHighscores, 0);

    if (qe::StoredSettings* store = qe::StoredSettings::inst()) {
        int position = 1;
        for (unsigned long long kept : m_lScores) {
            char text[32];
            std::snprintf(text, sizeof text, "%llu", kept);
            store->setStringForKey(highscoreKey(position++), text);
        }
        // The flush merges in what another copy of the game stored meanwhile.
        if (store->flush()) readTable(*store, m_lScores);
    }
    return std::find(m_lScores.begin(), m_lScores.end(), score) != m_lScores.end();
}

}  // namespace qov
