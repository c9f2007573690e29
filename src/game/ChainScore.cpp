/*
 * Keeps the running totals behind the score: tag() adds to score and chain together, and
 * payHome(), paySmash() and forfeit() settle what the chain is worth.
 */
#include "game/ChainScore.h"

namespace qov {

void ChainScore::tag(std::uint32_t points, bool countsForPowerUp) {
    Totals& t = m_totals;
    t.chainPoints += points;
    t.score += points;
    t.chain += 1;
    if (countsForPowerUp) t.powerUpTags += 1;
    // For a counted tag that tetherTag() announced beforehand, the +1 above and the -1 here leave
    // the power-up count unchanged.
    if (t.tetherTags > 0) {
        t.powerUpTags -= 1;
        t.tetherTags -= 1;
    }
    t.tagTotal += 1;
}

void ChainScore::forfeit() {
    m_totals.chainPoints = 0;
    m_totals.chain = 0;
    m_totals.powerUpTags = 0;
    m_totals.tetherTags = 0;
}

unsigned long long ChainScore::payHome() {
    Totals& t = m_totals;
    const int n = t.chain;
    if (n <= 1) return 0;  // a chain of one is not paid
    // Three tags of 100 points pay 300 * 3 = 900, on top of the 300 scored as they were made.
    const unsigned long long payout = t.chainPoints * static_cast<unsigned long long>(n);
    if (static_cast<std::uint32_t>(n) > t.bestChain) t.bestChain = static_cast<std::uint32_t>(n);
    t.score += payout;
    t.chainPoints = 0;
    t.chain = 0;
    t.tetherTags = 0;
    return payout;
}

unsigned long long ChainScore::paySmash() {
    Totals& t = m_totals;
    if (t.chain <= 0 || t.chainPoints == 0) return 0;
    const unsigned long long payout = static_cast<unsigned long long>(t.chain) * t.chainPoints;
    t.score += payout;
    return payout;
}

}  // namespace qov
