#pragma once
// One enemy ship: drops onto the field from above, drifts sideways at
// random, shoots at its target (the Blaster), may dive at it, and when the
// ball strikes it hard enough it is tagged and waits for the smash. In a
// game enemies live in an EnemyPool: spawn puts a pooled enemy into play as
// if newly made, destroy takes it out and gives it back.

#include <box2d/box2d.h>

#include <cstdint>
#include <span>

#include "enemies/DiveManager.h"
#include "engine/Action.h"
#include "engine/Animation.h"
#include "engine/Geometry.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "entities/PhysicsEntity.h"

namespace qe {
class Animation;
}

namespace qov {

struct EnemyTypeData;
class EnemyPool;
class Projectile;
class TagDisplayCache;
class TextPopup;

class Enemy : public PhysicsEntity {
public:
    enum eMoveMode {
        kMoveBasic = 0,
        kMoveDistract = 1,
        kMoveDive = 2,
    };

    // `parent` takes the enemy's bullet; `spriteParent` takes its sprite
    // (the enemy sheet). `target` and `cache` may be null.
    Enemy(b2World* world, qe::Node* parent, qe::Node* spriteParent, EnemyTypeData* type, bool boss,
          PhysicsEntity* target, TagDisplayCache* cache);
    // Out of play, for a pool.
    Enemy();
    ~Enemy() override;

    // Where a ship rests (points): where its drop will end while it enters,
    // else where it is; and half its drawn size, so a boss keeps more room.
    struct RestingPlace {
        qe::Point at;
        float radius = 0.0f;
    };

    // Into play as the constructor above puts a new enemy: every field as
    // a new one has it. With the places other ships rest at (or will come
    // to rest at), `occupied`, it draws its start and hover height
    // kPlacementDraws times by the same rules and takes the draw that
    // leaves the most room between it and them, so that ships do not land
    // on each other; alone it draws once, as the constructor does.
    void spawn(b2World* world, qe::Node* parent, qe::Node* spriteParent, EnemyTypeData* type, bool boss,
               PhysicsEntity* target, TagDisplayCache* cache, std::span<const RestingPlace> occupied = {});
    RestingPlace restingPlace() const;

    static constexpr int kPlacementDraws = 10;
    bool inPlay() const { return m_bInPlay; }

    void tick(float dt) override;
    // Shoots the one bullet at the target.
    virtual void fire();
    // Makes the sprite, the bullet (out of the world, as a life leaves it)
    // and the tagged animation's action ahead of the first life: a pool
    // readies its enemies so that none makes them in play.
    void ready();
    // Moves by the rule of m_iMoveMode.
    virtual void moveEnemy(float dt);

    void moveBasic(float dt);
    // Dive and distract modes: a dive in progress runs; otherwise a dive may
    // start, and after it a distracting enemy rests a full period.
    void moveWithDives(float dt, bool restAfterDive);
    // Counts the aim timer down; true when it ran out (aim refreshed).
    bool updateAim(float dt);
    // Takes 50 hit points; true when that tagged it.
    bool hit();
    void tag();
    b2Body* GetTargetBody() const;
    void SetColour(const qe::Color3B& colour);
    // Takes the enemy out of play (the smash): sprite, body, bullet and
    // tag popup go; a pooled enemy goes back to its pool, whose handles to
    // it die. Nothing for an enemy out of play.
    void destroy();

    PhysicsEntity* m_pTarget = nullptr;     // not owned; may be null
    DiveManager* m_pDiveManager = &m_dive;  // part of the enemy
    int m_iMoveMode = kMoveBasic;
    b2Vec2 m_vAimPoint{0.0f, 0.0f};  // metres; refreshed by updateAim
    std::uint32_t m_uScore = 0;      // points for tagging it
    float m_fShootChance = 0.0f;     // per one-second shot decision
    float m_fMoveChance = 0.1f;
    float m_fRestPeriod = 0.0f;  // seconds between move decisions
    float m_fLowSpeed = 0.0f;    // metres per second
    float m_fHighSpeed = 0.0f;   // metres per second
    float m_fShootTimer = 0.0f;  // seconds
    float m_fMoveTimer = 0.0f;   // seconds
    float m_fHitpoints = 50.0f;
    float m_fAimSpeed = 0.0f;     // seconds between aim updates
    float m_fAimTimer = 0.0f;     // seconds
    float m_fDiveChance = 0.0f;   // per frame, once rested
    float m_fDiveTimer = -0.5f;   // seconds
    float m_fHoverHeight = 0.0f;  // pixels: where the entry descent stops
    qe::Point m_landing;          // pixels: where the drop will end
    qe::Size m_sWinSize;          // pixels
    bool m_bTagged = false;
    bool m_bEntering = true;
    bool m_bBoss = false;
    float m_fInvincibleTime = 0.0f;                 // seconds; the ball is ignored while not 0
    Projectile* m_pProjectile = nullptr;            // owned; made (or the kept one) at the first shot
    TextPopup* m_pTagPopup = nullptr;               // borrowed from the cache
    TagDisplayCache* m_pTagDisplayCache = nullptr;  // may be null
    EnemyTypeData* m_pTypeData = nullptr;           // not owned
    qe::RefPtr<qe::Action> m_pAnimAction;           // the tagged animation

private:
    friend class EnemyPool;

    // Every field back to what a new enemy starts with.
    void resetState();
    // Into play: every field as new, then sprite, body and the drop.
    void enter(EnemyTypeData* type, bool boss, PhysicsEntity* target, TagDisplayCache* cache,
               std::span<const RestingPlace> occupied = {});
    // Out of play: bullet, tag popup, sprite and body go.
    void leave();
    // The sprite of the type's first frame: made in the first life, the
    // same one again in later lives (null when the frame is missing).
    qe::Sprite* spriteOfType();
    // The kept tagged action, made once.
    void keepTagAction();

    DiveManager m_dive{this};
    qe::RefPtr<qe::Sprite> m_pKeptSprite;  // kept out of the tree between lives
    // An earlier life's bullet, out of the world (owned), and the tagged
    // action: a pooled enemy's next life, of whatever type, takes them up
    // again instead of making new ones.
    Projectile* m_pKeptProjectile = nullptr;
    qe::RefPtr<qe::Action> m_pKeptTagAction;    // plays m_pKeptTagAnimate once
    qe::RefPtr<qe::Animate> m_pKeptTagAnimate;  // given the type's tagged frames at each tag
    bool m_bInPlay = false;
    EnemyPool* m_pPool = nullptr;  // the owner, or null for an enemy made on its own
    std::uint32_t m_uPoolIndex = 0;
    std::uint32_t m_uGeneration = 0;  // moves on each time it goes back
};

}  // namespace qov
