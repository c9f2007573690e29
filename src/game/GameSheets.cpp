/*
 * Creates the sprite batches and attaches them to the scene; until build has run, the getters in
 * the header return null.
 */
#include "game/GameSheets.h"

#include "engine/Sprite.h"

namespace qov {

void GameSheets::build(qe::Node* scene) {
    m_pBlasterSheet = qe::SpriteBatch::create("BlasterSheet.png");
    scene->addChild(m_pBlasterSheet, 10);
    m_pEnemySheet = qe::SpriteBatch::create("EnemySheet.png");
    scene->addChild(m_pEnemySheet, 10);
    m_pAchievementSheet = qe::SpriteBatch::create("Achievements.png");
    scene->addChild(m_pAchievementSheet, 100);
}

}  // namespace qov
