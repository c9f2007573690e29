#pragma once
// The score and the chain: every tag scores at once and lengthens the chain;
// the ball coming home pays the chain again, times its length; the ball lost
// forfeits it; the smash pays it once more. Also the game's tag total, its
// longest paid chain and the tag count that releases power-ups.

#include <cstdint>

namespace qov {

class ChainScore {
public:
    // Everything it keeps, for the results and for setting up a check.
    struct Totals {
        unsigned long long score = 0;
        unsigned long long chainPoints = 0;  // the points of the chain's tags
        int chain = 0;                       // tags since the chain began
        int tetherTags = 0;                  // of those, made while the ball was tethered
        std::uint32_t tagTotal = 0;          // enemies tagged in the game
        std::uint32_t bestChain = 0;         // longest chain paid
        int powerUpTags = 0;                 // tags towards the next power-up
    };

    // A tag worth `points`. `countsForPowerUp` is false while the Bug
    // Blaster fires. Tags the ball made while tethered take back their
    // power-up count.
    void tag(std::uint32_t points, bool countsForPowerUp);
    // A ball tag made while the ball still hangs on the tether.
    void tetherTag() { m_totals.tetherTags += 1; }
    // The ball is lost: the chain goes unpaid.
    void forfeit();
    // The ball is home: a chain longer than one is paid chain points times
    // its length. Returns what was paid (0 for no payout).
    unsigned long long payHome();
    // The smash: a running chain is paid once more, chain times points,
    // and the chain goes on. Returns what was paid.
    unsigned long long paySmash();

    unsigned long long score() const { return m_totals.score; }
    unsigned long long chainPoints() const { return m_totals.chainPoints; }
    int chain() const { return m_totals.chain; }
    int tetherTags() const { return m_totals.tetherTags; }
    std::uint32_t tagTotal() const { return m_totals.tagTotal; }
    std::uint32_t bestChain() const { return m_totals.bestChain; }
    int powerUpTags() const { return m_totals.powerUpTags; }

    const Totals& totals() const { return m_totals; }
    void restore(const Totals& totals) { m_totals = totals; }

private:
    Totals m_totals;
};

}  // namespace qov
