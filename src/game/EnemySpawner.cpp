/*
 * Makes enemies from one shared template and hardens that template as the game goes on. The owner
 * calls bind and then reset before the first enemy, because the pool, the music and the registered
 * looks are needed from then on. makeEnemy takes an enemy from the pool, spawns it and copies the
 * template in; spawnEnemy wraps that with the countdowns, the boss roll, the upgrade and the dive
 * roll. Control runs both ways between spawner and music: spawns trigger layers, and the music
 * opens the boss window and calls for upgrades.
 */
#include "game/EnemySpawner.h"

#include <algorithm>
#include <climits>

#include "config/GameGlobal.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyPool.h"
#include "enemies/EnemySet.h"
#include "engine/Log.h"
#include "game/GameRandom.h"
#include "game/MusicSequencer.h"
#include "game/RandomColour.h"

namespace qov {

namespace {

// A level per enemy look: past the last one the levels start again.
constexpr int kMaxEnemyLevel = kEnemyTypeCount - 1;
constexpr float kBossHitpoints = 3.0f;
constexpr float kDiveChance = 0.5f;

}  // namespace

int EnemySpawner::killsTillUpgrade() {
    // The tuning file may hold anything; the upgrade fraction divides by it.
    return std::max(1, GameGlobal::inst().Kills_Till_Upgrade.m_iValue);
}

void EnemySpawner::setEnemyData(Enemy* enemy) const {
    const Template& t = m_template;
    if (!enemy) return;
    enemy->SetColour(t.m_cEnemyColour);
    // Points go through float, as the template grows in float; a template
    // beyond what the enemy can hold is held at the top.
    const float score = static_cast<float>(t.m_ullEnemyScore);
    // As a float 4294967295 rounds to 2^32, so whatever stays below it fits 32 bits; converting a
    // larger float would be undefined.
    enemy->m_uScore = score >= 4294967295.0f ? UINT32_MAX : static_cast<std::uint32_t>(score);
    enemy->m_fShootChance = t.m_fEnemyShootChance;
    enemy->m_fMoveChance = t.m_fEnemyMoveChance;
    // Bosses ignore the template's hitpoints, so m_bBoss must be settled before this runs.
    enemy->m_fHitpoints = enemy->m_bBoss ? kBossHitpoints : t.m_fEnemyHitpoints;
    enemy->m_fRestPeriod = t.m_fEnemyRestPeriod;
    enemy->m_fLowSpeed = t.m_fEnemyLowSpeed;
    enemy->m_fHighSpeed = t.m_fEnemyHighSpeed;
    enemy->m_fAimSpeed = t.m_fEnemyAimSpeed;
    enemy->m_fAimTimer = t.m_fEnemyAimSpeed;
}

// Needs the music from bind, which is used without a null test. The boss roll is drawn first and
// the dive roll last, each only when its condition holds; changing that changes what a given seed
// plays.
Enemy* EnemySpawner::spawnEnemy(b2World* world, qe::Node* node, PhysicsEntity* target, unsigned long long,
                                unsigned int chain) {
    // Made once per run; making it seeds the generator again.
    RandomColour::inst();

    // Enough spawns make the next music layer due.
    m_template.m_iKillsTillUpgrade -= 1;
    if (m_template.m_uUpgradeCountdown > 0) m_template.m_uUpgradeCountdown -= 1;
    if (m_template.m_iKillsTillUpgrade <= 0) {
        m_pMusic->triggerLayer();
        m_template.m_iKillsTillUpgrade = killsTillUpgrade();
        // With Kills_Till_Upgrade at 10 a layer triggers every 10 spawns, and the countdown runs
        // from 50 to 0 on the fifth trigger, where it starts again.
        if (m_template.m_uUpgradeCountdown == 0)
            m_template.m_uUpgradeCountdown = 5u * static_cast<unsigned int>(killsTillUpgrade());
    }

    // While the boss layer plays a new enemy may be a boss.
    const bool boss = m_pMusic->bossWindow() && game::rand01() < m_template.m_fBossChance;

    GameGlobal& g = GameGlobal::inst();
    const float killLevel = g.kDive_Kill_Level.m_fValue;
    const float distractLevel = g.kDive_Distract_Level.m_fValue;

    if (m_pMusic->upgradeDue()) {
        // The upgrade, then a new enemy of the new level.
        upgradeEnemies();
        // The boss roll above used the chance from before the upgrade; the values copied in are
        // the upgraded ones.
        Enemy* enemy = makeEnemy(world, node, target, boss);
        // The kill level is tested first, so it wins when both are passed. Here the mode is
        // certain, while spawns without an upgrade get it about three times in ten.
        if (enemy && m_template.m_fDiveLevel > killLevel) {
            enemy->m_iMoveMode = Enemy::kMoveDive;
            enemy->m_fDiveChance = kDiveChance;
        } else if (enemy && m_template.m_fDiveLevel > distractLevel) {
            enemy->m_iMoveMode = Enemy::kMoveDistract;
            enemy->m_fDiveChance = kDiveChance;
        }
        m_template.m_uBestChainSinceUpgrade = 0;
        return enemy;
    }

    // No upgrade: the longest chain seen feeds the next one.
    Enemy* enemy = makeEnemy(world, node, target, boss);
    // Comes before the null test, so the chain counts even when no enemy was made.
    if (m_template.m_uBestChainSinceUpgrade < chain) m_template.m_uBestChainSinceUpgrade = chain;
    if (!enemy) return nullptr;
    if (m_template.m_fDiveLevel > killLevel) {
        if (game::rand01() > 0.7) {
            enemy->m_iMoveMode = Enemy::kMoveDive;
            enemy->m_fDiveChance = kDiveChance;
        }
    } else if (m_template.m_fDiveLevel > distractLevel) {
        if (game::rand01() > 0.7) {
            enemy->m_iMoveMode = Enemy::kMoveDistract;
            enemy->m_fDiveChance = kDiveChance;
        }
    }
    return enemy;
}

void EnemySpawner::upgradeEnemies() {
    GameGlobal& g = GameGlobal::inst();
    qe::log("Upgrading enemies");
    m_pMusic->clearUpgradeDue();

    // A best chain of 5, 10 kills per upgrade and Max_Perc_Upgrade at 0.5 give f = 0.25: a score
    // of 100 becomes 125 and a rest of 2 s becomes 1.5 s. With no chain f is 0, yet the level
    // still moves on.
    const float f = (static_cast<float>(m_template.m_uBestChainSinceUpgrade) / static_cast<float>(killsTillUpgrade())) *
                    g.Max_Perc_Upgrade.m_fValue;

    m_template.m_iEnemyLevel += 1;
    if (m_template.m_iEnemyLevel > kMaxEnemyLevel) {
        // Only the level and the look start over; the grown values carry on into the next round.
        m_template.m_bLevelsWrapped = true;
        m_template.m_iEnemyLevel = 0;
        m_template.m_eEnemyType = kBlue1;
    } else {
        m_template.m_eEnemyType = static_cast<ENEMY_TYPE>(m_template.m_iEnemyLevel);
    }

    auto grow = [f](float& x) { x = x + x * f; };
    auto shrink = [f](float& x) { x = x - x * f; };
    const float score = static_cast<float>(m_template.m_ullEnemyScore);
    m_template.m_ullEnemyScore = static_cast<unsigned long long>(score + score * f);
    grow(m_template.m_fEnemyShootChance);
    grow(m_template.m_fEnemyMoveChance);
    grow(m_template.m_fEnemyLowSpeed);
    grow(m_template.m_fEnemyHighSpeed);
    // Starts at 1 in reset and is not clamped below, unlike the speeds and the boss chance.
    grow(m_template.m_fDiveLevel);
    grow(m_template.m_fBossChance);
    shrink(m_template.m_fEnemyRestPeriod);
    shrink(m_template.m_fEnemyAimSpeed);

    // std::clamp needs a low bound no higher than the high one; the inner max keeps that true for
    // a negative tuning value.
    m_template.m_fEnemyLowSpeed =
        std::clamp(m_template.m_fEnemyLowSpeed, 0.0f, std::max(0.0f, g.kMax_Enemy_Speed_Low.m_fValue));
    m_template.m_fEnemyHighSpeed =
        std::clamp(m_template.m_fEnemyHighSpeed, 0.0f, std::max(0.0f, g.kMax_Enemy_Speed_High.m_fValue));
    const float bossLow = g.Boss_Start_Perc.m_fValue;
    m_template.m_fBossChance =
        std::clamp(m_template.m_fBossChance, bossLow, std::max(bossLow, g.Boss_Max_Perc.m_fValue));
}

void EnemySpawner::bind(qe::Node* scene, TagDisplayCache* tags, MusicSequencer* music, EnemyPool* pool) {
    m_pScene = scene;
    m_pPool = pool;
    m_pTagDisplayCache = tags;
    m_pMusic = music;
}

void EnemySpawner::watchField(const EnemySet* field) {
    m_pField = field;
    // The field holds its ships and the tagged ones waiting for the smash.
    m_vOccupied.reserve(2 * static_cast<std::size_t>(std::max(0, GameGlobal::inst().MaxEnemies.m_iValue)));
}

void EnemySpawner::reset() {
    for (int type = 0; type < kEnemyTypeCount; ++type)
        m_enemySprites.addType(static_cast<ENEMY_TYPE>(type), kEnemyLooks[type].baseName, kEnemyTaggedFrames);

    GameGlobal& g = GameGlobal::inst();
    Template& t = m_template;
    t = Template();
    t.m_ullEnemyScore = static_cast<unsigned long long>(static_cast<long long>(g.EnemyScore.m_iValue));
    t.m_cEnemyColour = qe::Color3B(255, 255, 255);
    t.m_fEnemyShootChance = g.EnemyShootChance.m_fValue;
    t.m_fEnemyMoveChance = g.EnemyMoveChance.m_fValue;
    t.m_fEnemyHitpoints = g.EnemyHitpoints.m_fValue;
    t.m_fEnemyRestPeriod = g.EnemyRestPeriod.m_fValue;
    t.m_fEnemyLowSpeed = g.EnemyLowSpeed.m_fValue;
    t.m_fEnemyHighSpeed = g.EnemyHighSpeed.m_fValue;
    t.m_fEnemyAimSpeed = g.EnemyAimSpeed.m_fValue;
    t.m_fDiveLevel = 1.0f;
    t.m_fBossChance = g.Boss_Start_Perc.m_fValue;
    t.m_uBestChainSinceUpgrade = 0;
    t.m_iEnemyLevel = 0;
    t.m_eEnemyType = kBlue1;
    t.m_bLevelsWrapped = false;
    t.m_iKillsTillUpgrade = killsTillUpgrade();
    t.m_uUpgradeCountdown = 5u * static_cast<unsigned int>(killsTillUpgrade());
}

Enemy* EnemySpawner::makeEnemy(b2World* world, qe::Node* node, PhysicsEntity* target, bool boss) {
    if (!m_pPool) return nullptr;
    EnemyTypeData* type = m_enemySprites.getDataForType(m_template.m_eEnemyType);
    // Clearing keeps the reserved room, so refilling allocates nothing while the ships fit. The
    // new enemy is not listed, as the caller inserts it into the field afterwards.
    m_vOccupied.clear();
    if (m_pField)
        for (const Enemy* other : *m_pField)
            if (other) m_vOccupied.push_back(other->restingPlace());
    Enemy* enemy = m_pPool->take();
    enemy->spawn(world, m_pScene, node, type, boss, target, m_pTagDisplayCache, m_vOccupied);
    setEnemyData(enemy);
    return enemy;
}

}  // namespace qov
