#pragma once
// Base of every object with a physics body and a sprite. The body's user
// data is the entity (fixtures carry none); the sprite follows the body in
// tick. The entity owns its body; the sprite belongs to the node tree and
// is taken out of m_pSpriteOwner when the entity goes.

#include <box2d/box2d.h>

#include <cstdint>

#include "engine/Node.h"
#include "engine/Sprite.h"
#include "entities/CollisionCategories.h"
#include "entities/PhysicsUnits.h"

namespace qov {

class PhysicsEntity {
public:
    // owner: the node the sprite is removed from on destruction; the parent
    // when null.
    PhysicsEntity(b2World* world, qe::Node* parent, qe::Node* owner = nullptr);
    virtual ~PhysicsEntity();
    PhysicsEntity(const PhysicsEntity&) = delete;
    PhysicsEntity& operator=(const PhysicsEntity&) = delete;

    // Puts the sprite on the body's origin (pixels) at the body's angle.
    virtual void tick(float dt);

    // The entity a body or fixture belongs to (null for the walls' body).
    // Inline: the frame update asks it of every body, every frame.
    static PhysicsEntity* fromBody(const b2Body* body) {
        // Box2D 2.4 offers the user data only through a non-const accessor.
        return body ? reinterpret_cast<PhysicsEntity*>(const_cast<b2Body*>(body)->GetUserData().pointer) : nullptr;
    }
    static PhysicsEntity* fromFixture(const b2Fixture* fixture);

    b2World* m_pWorld;                // not owned
    b2Body* m_pBody = nullptr;        // owned; made by the subclass
    b2Fixture* m_pFixture = nullptr;  // main fixture; owned by the body
    qe::Sprite* m_pSprite = nullptr;  // held by its parent node
    qe::Node* m_pParent;              // where the subclass adds the sprite
    qe::Node* m_pSpriteOwner;         // where the sprite is removed from
    // Its tick only moves the sprite to the body, and the sprite is hidden
    // whenever the body is disabled: the frame update passes it by then
    // (the weapon pools hold hundreds of idle ones).
    bool m_bIdleWhileDisabled = false;
    float m_fHalfWidth = 0.0f;  // metres; set by subclasses that need it
    // Order of making, from one count for the process: the identity that
    // ordered sets of entities go by. Addresses would do as well, but they
    // differ from run to run, and the order in which pooled bolts are used
    // or tagged ships destroyed changes the physics. An entity that a pool
    // puts back into play takes a new one, as a newly made one would.
    std::uint64_t m_uSerial;

protected:
    // For pooled entities: into play in a world (a new serial), and out of
    // it again (sprite and body gone, as on destruction).
    void enterWorld(b2World* world, qe::Node* parent, qe::Node* owner = nullptr);
    void leaveWorld();
    // A body definition at a position in metres with this entity as user
    // data; the rest are Box2D's defaults.
    b2BodyDef bodyDef(b2BodyType type, const b2Vec2& position);
    // A dynamic body that does not turn, with one box fixture of the given
    // kind the size of the sprite's content (unscaled), at a position in
    // metres; sets m_pBody and m_pFixture. False without world or sprite.
    bool createSpriteBox(const b2Vec2& position, FixtureKind kind);
    // Adds the sprite to `parent` at `at` (pixels) and returns it; null when
    // either is missing, so that no entity keeps a sprite nobody holds.
    static qe::Sprite* placeSprite(qe::Sprite* sprite, qe::Node* parent, const qe::Point& at, int z,
                                   int tag = qe::Node::kInvalidTag);
};

// Orders entities by the order they were made (see m_uSerial).
struct ByCreation {
    bool operator()(const PhysicsEntity* a, const PhysicsEntity* b) const { return a->m_uSerial < b->m_uSerial; }
};

}  // namespace qov
