#pragma once
// The play field of one game: the physics world and what lives in it for the
// whole game (the walls, the Blaster and its ball, the weapon pools, the
// contact listener) and the enemies, pooled. It owns them all, and the order
// of its members is the order of their going: the enemies first, then the
// weapon pools, the Blaster, the walls, the ball, and the world last of all,
// so no body outlives its world and nothing is freed by hand. The scene
// builds it step by step while a game starts, in the order the game has
// always made its bodies (the body list and the random draws follow it).

#include <array>
#include <cstddef>
#include <memory>

#include "enemies/EnemyPool.h"
#include "enemies/EnemySet.h"

class b2World;
namespace qe {
class Node;
}

namespace qov {

class Ball;
class BallManager;
class Blaster;
class ContactListener;
class Enemy;
class Hud;
class LaserManager;
class WorldBounds;

class Playfield {
public:
    static constexpr int kLaserManagerCount = 3;

    Playfield();
    ~Playfield();
    Playfield(const Playfield&) = delete;
    Playfield& operator=(const Playfield&) = delete;

    // --- Building, in this order.
    // The world, without gravity: everything moves by impulses and joints.
    void createWorld();
    // The walls; `scene` draws their debug outline.
    void buildBounds(qe::Node* scene);
    // The Blaster on its rail along the bottom, and the ball it holds.
    void buildBlasterAndBall(qe::Node* sheet, Hud* hud);
    // The three laser pools and the ball's weapon pool.
    void buildWeapons(qe::Node* sheet);
    // The enemy pool, with room for `capacity` enemies before it grows,
    // each with its bullet made (out of the world until it first shoots).
    void buildEnemyPool(std::size_t capacity);
    // Contacts are recorded from now on.
    void listenForContacts();

    // --- What it holds (null before it is built).
    b2World* world() const { return m_pWorld.get(); }
    WorldBounds* worldBounds() const { return m_pWorldBounds.get(); }
    Blaster* blaster() const { return m_pBlaster.get(); }
    Ball* ball() const { return m_pBall.get(); }
    // Pool 0, 1 or 2 (null for any other number).
    LaserManager* laserManager(int index) const;
    std::array<LaserManager*, kLaserManagerCount> laserManagers() const;
    BallManager* ballManager() const { return m_pBallManager.get(); }
    ContactListener* contactListener() const { return m_pContactListener.get(); }
    EnemyPool* enemyPool() const { return m_pEnemyPool.get(); }

    // Every enemy in play, and those of them tagged and waiting for the smash.
    EnemySet& enemies() { return m_sEnemies; }
    const EnemySet& enemies() const { return m_sEnemies; }
    EnemySet& tagged() { return m_sTagged; }
    const EnemySet& tagged() const { return m_sTagged; }
    // An enemy of the field leaves both sets and goes back to the pool.
    void destroyEnemy(Enemy* enemy);

private:
    // Weapon pools are reference counted engine objects that own their
    // bolts: they give their bolts up before their reference goes.
    struct WeaponPoolRelease {
        void operator()(LaserManager* lasers) const;
        void operator()(BallManager* balls) const;
    };

    // Declared in the reverse order of going.
    std::unique_ptr<ContactListener> m_pContactListener;
    std::unique_ptr<b2World> m_pWorld;
    std::unique_ptr<Ball> m_pBall;
    std::unique_ptr<WorldBounds> m_pWorldBounds;
    std::unique_ptr<Blaster> m_pBlaster;
    std::unique_ptr<LaserManager, WeaponPoolRelease> m_pLaserManagers[kLaserManagerCount];
    std::unique_ptr<BallManager, WeaponPoolRelease> m_pBallManager;
    // Each enemy owns its bullet, in the world or kept between lives: the
    // bullets go with the pool, while the world is still there.
    std::unique_ptr<EnemyPool> m_pEnemyPool;
    EnemySet m_sEnemies;
    EnemySet m_sTagged;
};

}  // namespace qov
