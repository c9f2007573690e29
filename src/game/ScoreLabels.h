#pragma once
// The counters the game shows while it is played: the score, the tag total
// under its caption, the upgrade countdown, the chain in the top right
// corner, the Bug Blaster's seconds and the big countdown before the smash.
// The labels are children of the scene; this keeps them and what they say.

#include <cstdint>

#include "engine/Geometry.h"

namespace qe {
class BitmapLabel;
class Node;
}  // namespace qe

namespace qov {

class ScoreLabels {
public:
    // Every label, where and how the game starts with it, added to `scene`
    // (its size `win`, points) for a game whose score is `score`.
    void build(qe::Node* scene, const qe::Size& win, unsigned long long score);

    // The score with commas, after a "+" for a smash. Allocates nothing.
    void showScore(unsigned long long score, bool plus);
    // The score, the tag total and the upgrade countdown at once.
    void showCounters(unsigned long long score, std::uint32_t tagTotal, unsigned int upgradeCountdown);
    void showUpgradeCountdown(unsigned int countdown);
    // "x" and the chain, shown; a chain of 0 or less changes nothing.
    void showChain(int chain);
    void hideChain();
    // The Bug Blaster's whole seconds left: shown when it starts, updated
    // while it counts down (hidden stays hidden), hidden when it ends.
    void showBugBlaster(int seconds);
    void updateBugBlaster(int seconds);
    void hideBugBlaster();
    // The big label with a language text, or hidden.
    void showCountdown(const char* text);
    void hideCountdown();

    const qe::BitmapLabel* scoreLabel() const { return m_pScoreLabel; }
    const qe::BitmapLabel* tagTotalLabel() const { return m_pTagTotalLabel; }
    const qe::BitmapLabel* upgradeLabel() const { return m_pUpgradeLabel; }
    const qe::BitmapLabel* chainLabel() const { return m_pChainLabel; }
    const qe::BitmapLabel* bugBlasterLabel() const { return m_pBugBlasterLabel; }
    const qe::BitmapLabel* bigLabel() const { return m_pBigLabel; }

private:
    // Children of the scene.
    qe::BitmapLabel* m_pScoreLabel = nullptr;
    qe::BitmapLabel* m_pTagTotalLabel = nullptr;
    qe::BitmapLabel* m_pUpgradeLabel = nullptr;
    qe::BitmapLabel* m_pChainLabel = nullptr;
    qe::BitmapLabel* m_pBugBlasterLabel = nullptr;
    qe::BitmapLabel* m_pBigLabel = nullptr;
    float m_fViewWidth = 0.0f;  // points
};

}  // namespace qov
