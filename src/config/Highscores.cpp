#include "config/Highscores.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "config/SettingsKeys.h"
#include "engine/Log.h"
#include "engine/StoredSettings.h"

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

}  // namespace

Highscores& Highscores::inst() {
    static Highscores s_instance;
    return s_instance;
}

Highscores::Highscores() {
    const qe::StoredSettings* store = qe::StoredSettings::inst();
    if (!store) return;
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
        store->flush();
    }
    return std::find(m_lScores.begin(), m_lScores.end(), score) != m_lScores.end();
}
