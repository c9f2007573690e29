#pragma once
// The five best scores, best first, kept in the stored settings under
// "HS1" to "HS5".

#include <vector>

namespace qov {

class Highscores {
public:
    static constexpr int kNumHighscores = 5;

    // The one the game uses: built on first call (first game over, or the
    // high-score screen), destroyed at exit.
    static Highscores& inst();

    // Reads the five stored scores. The game has only the one from inst();
    // tests build their own to play a fresh start of the program.
    Highscores();

    // Adds score, keeps the five best, stores and flushes them; true when
    // score is among the five kept. The flush merges the table with the one
    // in the file (another copy of the game may have added scores), and the
    // list becomes the merged one.
    bool addScore(unsigned long long score);

    // Best first.
    std::vector<unsigned long long> m_lScores;
};

static_assert(sizeof(unsigned long long) == 8, "scores are unsigned 64-bit");

}  // namespace qov
