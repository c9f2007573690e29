#pragma once
// The three sprite sheets a game draws from, each one batch node on the
// scene: the Blaster's (the Blaster, ball, weapons, power-ups and their
// icons), the enemies' and the achievement banner's.

namespace qe {
class Node;
class SpriteBatch;
}  // namespace qe

namespace qov {

class GameSheets {
public:
    // The batches, added to `scene`: the Blaster's and the enemies' at
    // z 10, the achievements' at z 100.
    void build(qe::Node* scene);

    qe::SpriteBatch* blaster() const { return m_pBlasterSheet; }
    qe::SpriteBatch* enemies() const { return m_pEnemySheet; }
    qe::SpriteBatch* achievements() const { return m_pAchievementSheet; }

private:
    // Children of the scene.
    qe::SpriteBatch* m_pBlasterSheet = nullptr;
    qe::SpriteBatch* m_pEnemySheet = nullptr;
    qe::SpriteBatch* m_pAchievementSheet = nullptr;
};

}  // namespace qov
