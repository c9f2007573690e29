/*
 * Ties a Box2D body to a sprite: tick copies the body's position and angle to the sprite, and
 * leaveWorld tears both down. The destructor and enterWorld share that teardown, so a pooled
 * entity can change worlds without leaving a body behind. The world and the sprite's owner node
 * must outlive the body and sprite they hold, as the teardown calls into both.
 */
#include "entities/PhysicsEntity.h"

#include <cassert>
#include <cstdint>

namespace qov {

namespace {
std::uint64_t nextSerial() {
    static std::uint64_t s_uCount = 0;
    return ++s_uCount;
}
}  // namespace

PhysicsEntity::PhysicsEntity(b2World* world, qe::Node* parent, qe::Node* owner)
    : m_pWorld(world), m_pParent(parent), m_pSpriteOwner(owner ? owner : parent), m_uSerial(nextSerial()) {}

PhysicsEntity::~PhysicsEntity() { leaveWorld(); }

// The old body must go while m_pWorld still names its world. The new serial is the key of sets
// ordered by ByCreation, so the entity must not be in such a set during this call.
void PhysicsEntity::enterWorld(b2World* world, qe::Node* parent, qe::Node* owner) {
    leaveWorld();
    m_pWorld = world;
    m_pParent = parent;
    m_pSpriteOwner = owner ? owner : parent;
    m_fHalfWidth = 0.0f;
    m_uSerial = nextSerial();
}

void PhysicsEntity::leaveWorld() {
    if (m_pSpriteOwner && m_pSprite) m_pSpriteOwner->removeChild(m_pSprite, true);
    m_pSprite = nullptr;
    if (m_pWorld && m_pBody) {
        // Box2D forbids changing the world inside its step.
        assert(!m_pWorld->IsLocked());
        m_pWorld->DestroyBody(m_pBody);  // also its fixtures and joints
    }
    m_pBody = nullptr;
    m_pFixture = nullptr;
}

void PhysicsEntity::tick(float) {
    if (!m_pSprite || !m_pBody) return;
    m_pSprite->setPosition(toPixels(m_pBody->GetPosition()));
    m_pSprite->setRotation(toSpriteRotation(m_pBody->GetAngle()));
}

PhysicsEntity* PhysicsEntity::fromFixture(const b2Fixture* fixture) {
    return fixture ? fromBody(fixture->GetBody()) : nullptr;
}

b2BodyDef PhysicsEntity::bodyDef(b2BodyType type, const b2Vec2& position) {
    b2BodyDef def;
    def.type = type;
    def.position = position;
    def.angle = 0.0f;
    // The cast to the base comes first because fromBody turns the number straight back into a
    // PhysicsEntity pointer.
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(static_cast<PhysicsEntity*>(this));
    return def;
}

bool PhysicsEntity::createSpriteBox(const b2Vec2& position, FixtureKind kind) {
    if (!m_pWorld || !m_pSprite) return false;
    b2BodyDef def = bodyDef(b2_dynamicBody, position);
    def.fixedRotation = true;
    m_pBody = m_pWorld->CreateBody(&def);
    const qe::Size size = m_pSprite->contentSize();
    b2PolygonShape box;
    // SetAsBox takes half extents: a sprite of 64 by 32 pixels gives 1 by 0.5 metres.
    box.SetAsBox(toMetres(size.width * 0.5f), toMetres(size.height * 0.5f));
    const b2FixtureDef fixture = fixtureDefFor(kind, &box);
    m_pFixture = m_pBody->CreateFixture(&fixture);
    return true;
}

qe::Sprite* PhysicsEntity::placeSprite(qe::Sprite* sprite, qe::Node* parent, const qe::Point& at, int z, int tag) {
    if (!sprite || !parent) return nullptr;
    sprite->setPosition(at);
    parent->addChild(sprite, z, tag);
    return sprite;
}

}  // namespace qov
