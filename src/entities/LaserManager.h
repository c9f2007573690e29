#pragma once
// A pool of laser bolts for one firing pattern from one owner: while firing
// it sends a pair (one bolt of each half) every interval and takes bolts
// back when they have struck something. Every bolt is made up front and
// moves between its half's two sets without allocating.

#include <box2d/box2d.h>

#include <set>

#include "engine/Geometry.h"
#include "engine/Node.h"
#include "entities/Weapon.h"
#include "entities/WeaponManager.h"

namespace qov {

class LaserBlastWeapon;
class PhysicsEntity;

class LaserManager : public WeaponManager {
public:
    // Ordered by creation: the free bolt made first leaves first.
    using BoltSet = std::set<Weapon*, ByCreation>;

    static constexpr float kEndless = -1.0f;

    // An autoreleased pool made with initWithSource, or nullptr.
    static LaserManager* create(float time, Weapon::eSource source, int pattern, PhysicsEntity* owner, b2World* world,
                                qe::Node* parent);
    LaserManager() = default;
    ~LaserManager() override;

    bool initWithSource(float time, Weapon::eSource source, int pattern, PhysicsEntity* owner, b2World* world,
                        qe::Node* parent);
    bool initWithTime(float time, int pattern, PhysicsEntity* owner, b2World* world, qe::Node* parent);

    // Timed firing for `time` seconds (-1: endless), bolts (192, 64, 192).
    void Fire(float time);
    // Endless firing, white bolts.
    void Fire();
    // A pair every frame (0.005 s) until the next StopFireing.
    void Upgrade();
    void Update(float dt);
    // Stops firing, restores the pattern's interval, parks every bolt in
    // flight.
    void StopFireing();
    // Takes back a bolt that struck something; a bolt not in flight is only
    // parked again.
    void LaserDestroyed(LaserBlastWeapon* bolt);

    void SetBulletCol(BoltSet& active, BoltSet& free, const qe::Color3B& colour);
    void ActivateBullet(BoltSet& active, BoltSet& free);
    void CheckPosition(BoltSet& active, BoltSet& free);
    // Destroys every bolt of the set and empties it.
    void FreeLasers(BoltSet& set);
    // Stops firing and destroys every bolt.
    void free();

    BoltSet m_sActiveA;  // A half in flight
    BoltSet m_sFreeA;    // A half idle
    BoltSet m_sActiveB;
    BoltSet m_sFreeB;
    float m_fTimeLeft = 0.0f;   // seconds of firing left
    float m_fFireTime = 0.0f;   // the firing time last given; -1 endless
    float m_fShotTimer = 0.0f;  // seconds since the last pair
    float m_fInterval = 0.0f;   // seconds between pairs
    int m_iPairs = 0;           // bolts in each half
    bool m_bEndless = false;
    int m_iPattern = 0;
};

}  // namespace qov
