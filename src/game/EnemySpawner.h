#pragma once
// Keeps the field full. New enemies are made from a template; when the
// music says so the template is upgraded (more points, faster, more
// aggressive) and the look moves to the next of sixteen levels. While the
// boss layer plays a new enemy may be a boss. Every so many spawns it tells
// the music that the next layer is due.

#include <cstdint>
#include <vector>

#include "enemies/Enemy.h"
#include "enemies/EnemySprites.h"
#include "engine/Geometry.h"

class b2World;
namespace qe {
class Node;
}

namespace qov {

class Enemy;
class EnemyPool;
class EnemySet;
class MusicSequencer;
class PhysicsEntity;
class TagDisplayCache;

class EnemySpawner {
public:
    // What a new enemy is made from, and where the upgrades stand.
    struct Template {
        unsigned long long m_ullEnemyScore = 0;  // points of a new enemy
        qe::Color3B m_cEnemyColour{255, 255, 255};
        float m_fEnemyShootChance = 0.0f;
        float m_fEnemyMoveChance = 0.0f;
        float m_fEnemyHitpoints = 0.0f;
        float m_fEnemyRestPeriod = 0.0f;  // s
        float m_fEnemyLowSpeed = 0.0f;    // m/s
        float m_fEnemyHighSpeed = 0.0f;   // m/s
        float m_fEnemyAimSpeed = 0.0f;    // s
        float m_fDiveLevel = 1.0f;        // grows with upgrades; decides dive modes
        float m_fBossChance = 0.0f;       // of a spawn in the boss window
        std::uint32_t m_uBestChainSinceUpgrade = 0;
        int m_iEnemyLevel = 0;  // 0 .. 15
        ENEMY_TYPE m_eEnemyType = static_cast<ENEMY_TYPE>(0);
        bool m_bLevelsWrapped = false;
        int m_iKillsTillUpgrade = 0;           // spawns left until the next layer is due
        unsigned int m_uUpgradeCountdown = 0;  // shown by the upgrade label
    };

    // Spawns per music layer trigger: Kills_Till_Upgrade, at least 1.
    static int killsTillUpgrade();

    // The game the enemies belong to: the node they are children of, the
    // tag popups they share, the music they tell and the pool they are
    // taken from.
    void bind(qe::Node* scene, TagDisplayCache* tags, MusicSequencer* music, EnemyPool* pool);
    // The ships on the field, which new ones keep clear of where they can
    // (null: none are looked at).
    void watchField(const EnemySet* field);
    // The sixteen looks, and the template from the tuning values.
    void reset();

    // Copies the template into an enemy; nothing for null.
    void setEnemyData(Enemy* enemy) const;
    // One new enemy from the pool (null only when no pool is bound). The
    // score is not read.
    Enemy* spawnEnemy(b2World* world, qe::Node* node, PhysicsEntity* target, unsigned long long score,
                      unsigned int chain);
    // An enemy of the current look, from the template, with no upgrade or
    // trigger: the first field of a game. Null only when no pool is bound.
    Enemy* makeEnemy(b2World* world, qe::Node* node, PhysicsEntity* target, bool boss);

    const Template& enemyTemplate() const { return m_template; }
    void setTemplate(const Template& values) { m_template = values; }
    const EnemySprites& enemySprites() const { return m_enemySprites; }

private:
    void upgradeEnemies();

    Template m_template;
    EnemySprites m_enemySprites;
    qe::Node* m_pScene = nullptr;
    TagDisplayCache* m_pTagDisplayCache = nullptr;
    MusicSequencer* m_pMusic = nullptr;
    EnemyPool* m_pPool = nullptr;
    const EnemySet* m_pField = nullptr;            // not owned
    std::vector<Enemy::RestingPlace> m_vOccupied;  // where the field's ships rest, for the next spawn
};

}  // namespace qov
