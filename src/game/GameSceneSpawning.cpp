// Keeping the field full. New enemies are made from the scene's template;
// when the music says so the template is upgraded (more points, faster, more
// aggressive) and the look moves to the next of sixteen levels. While the
// boss layer plays a new enemy may be a boss.

#include <algorithm>
#include <climits>

#include "config/GameGlobal.h"
#include "enemies/Enemy.h"
#include "engine/Log.h"
#include "game/GameRandom.h"
#include "game/GameScene.h"
#include "game/RandomColour.h"

namespace {

constexpr int kMaxEnemyLevel = 15;
constexpr float kBossHitpoints = 3.0f;
constexpr float kDiveChance = 0.5f;

}  // namespace

int GameScene::killsTillUpgrade() {
    // The tuning file may hold anything; the upgrade fraction divides by it.
    return std::max(1, GameGlobal::inst().Kills_Till_Upgrade.m_iValue);
}

void GameScene::setEnemyData(Enemy* enemy) {
    if (!enemy) return;
    enemy->SetColour(m_cEnemyColour);
    // Points go through float, as the template grows in float; a template
    // beyond what the enemy can hold is held at the top.
    const float score = static_cast<float>(m_ullEnemyScore);
    enemy->m_uScore = score >= 4294967295.0f ? UINT32_MAX : static_cast<std::uint32_t>(score);
    enemy->m_fShootChance = m_fEnemyShootChance;
    enemy->m_fMoveChance = m_fEnemyMoveChance;
    enemy->m_fHitpoints = enemy->m_bBoss ? kBossHitpoints : m_fEnemyHitpoints;
    enemy->m_fRestPeriod = m_fEnemyRestPeriod;
    enemy->m_fLowSpeed = m_fEnemyLowSpeed;
    enemy->m_fHighSpeed = m_fEnemyHighSpeed;
    enemy->m_fAimSpeed = m_fEnemyAimSpeed;
    enemy->m_fAimTimer = m_fEnemyAimSpeed;
}

void GameScene::respawnEnemies() {
    // Tagged enemies are still in the field's set but no longer count.
    const int count = GameGlobal::inst().MaxEnemies.m_iValue - static_cast<int>(m_sEnemies.size()) +
                      static_cast<int>(m_sTagged.size());
    for (int i = 0; i < count; ++i)
        m_sEnemies.insert(spawnEnemy(m_pWorld, m_pEnemySheet, m_pBlaster, m_score.score(),
                                     static_cast<unsigned int>(std::max(0, m_score.chain()))));
    m_fRespawnTimer = 0.0f;
}

Enemy* GameScene::spawnEnemy(b2World* world, qe::Node* node, PhysicsEntity* target, unsigned long long,
                             unsigned int chain) {
    // Made once per run; making it seeds the generator again.
    RandomColour::inst();

    // Enough spawns make the next music layer due.
    m_iKillsTillUpgrade -= 1;
    if (m_uUpgradeCountdown > 0) m_uUpgradeCountdown -= 1;
    if (m_iKillsTillUpgrade <= 0) {
        m_music.triggerLayer();
        m_iKillsTillUpgrade = killsTillUpgrade();
        if (m_uUpgradeCountdown == 0) m_uUpgradeCountdown = 5u * static_cast<unsigned int>(killsTillUpgrade());
    }

    // While the boss layer plays a new enemy may be a boss.
    const bool boss = m_music.bossWindow() && game::rand01() < m_fBossChance;

    GameGlobal& g = GameGlobal::inst();
    const float killLevel = g.kDive_Kill_Level.m_fValue;
    const float distractLevel = g.kDive_Distract_Level.m_fValue;

    if (m_music.upgradeDue()) {
        // The upgrade, then a new enemy of the new level.
        upgradeEnemies();
        Enemy* enemy = makeEnemy(world, node, target, boss);
        if (m_fDiveLevel > killLevel) {
            enemy->m_iMoveMode = Enemy::kMoveDive;
            enemy->m_fDiveChance = kDiveChance;
        } else if (m_fDiveLevel > distractLevel) {
            enemy->m_iMoveMode = Enemy::kMoveDistract;
            enemy->m_fDiveChance = kDiveChance;
        }
        m_uBestChainSinceUpgrade = 0;
        return enemy;
    }

    // No upgrade: the longest chain seen feeds the next one.
    Enemy* enemy = makeEnemy(world, node, target, boss);
    if (m_uBestChainSinceUpgrade < chain) m_uBestChainSinceUpgrade = chain;
    if (m_fDiveLevel > killLevel) {
        if (game::rand01() > 0.7) {
            enemy->m_iMoveMode = Enemy::kMoveDive;
            enemy->m_fDiveChance = kDiveChance;
        }
    } else if (m_fDiveLevel > distractLevel) {
        if (game::rand01() > 0.7) {
            enemy->m_iMoveMode = Enemy::kMoveDistract;
            enemy->m_fDiveChance = kDiveChance;
        }
    }
    return enemy;
}

void GameScene::upgradeEnemies() {
    GameGlobal& g = GameGlobal::inst();
    qe::log("Upgrading enemies");
    m_music.clearUpgradeDue();

    const float f = (static_cast<float>(m_uBestChainSinceUpgrade) / static_cast<float>(killsTillUpgrade())) *
                    g.Max_Perc_Upgrade.m_fValue;

    m_iEnemyLevel += 1;
    if (m_iEnemyLevel > kMaxEnemyLevel) {
        m_bLevelsWrapped = true;
        m_iEnemyLevel = 0;
        m_eEnemyType = kBlue1;
    } else {
        m_eEnemyType = static_cast<ENEMY_TYPE>(m_iEnemyLevel);
    }

    auto grow = [f](float& x) { x = x + x * f; };
    auto shrink = [f](float& x) { x = x - x * f; };
    const float score = static_cast<float>(m_ullEnemyScore);
    m_ullEnemyScore = static_cast<unsigned long long>(score + score * f);
    grow(m_fEnemyShootChance);
    grow(m_fEnemyMoveChance);
    grow(m_fEnemyLowSpeed);
    grow(m_fEnemyHighSpeed);
    grow(m_fDiveLevel);
    grow(m_fBossChance);
    shrink(m_fEnemyRestPeriod);
    shrink(m_fEnemyAimSpeed);

    m_fEnemyLowSpeed = std::clamp(m_fEnemyLowSpeed, 0.0f, std::max(0.0f, g.kMax_Enemy_Speed_Low.m_fValue));
    m_fEnemyHighSpeed = std::clamp(m_fEnemyHighSpeed, 0.0f, std::max(0.0f, g.kMax_Enemy_Speed_High.m_fValue));
    const float bossLow = g.Boss_Start_Perc.m_fValue;
    m_fBossChance = std::clamp(m_fBossChance, bossLow, std::max(bossLow, g.Boss_Max_Perc.m_fValue));
}
