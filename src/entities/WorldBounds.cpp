/*
 * Builds the walls to the size of the window: one static body receives six edge fixtures, with the
 * FixtureKind choosing each one's definition. The constructor passes pixel coordinates, addEdge
 * converts them to metres, and the members keep the resulting fixtures.
 */
#include "entities/WorldBounds.h"

#include "config/GameGlobal.h"
#include "engine/Director.h"

namespace qov {

namespace {

b2Fixture* addEdge(b2Body* body, FixtureKind kind, qe::Point from, qe::Point to) {
    b2EdgeShape edge;
    // A two-sided edge collides from both sides, so the order of its end points does not matter.
    edge.SetTwoSided(toMetres(from), toMetres(to));
    const b2FixtureDef def = fixtureDefFor(kind, &edge);
    // Box2D clones the shape, so the local edge may go out of scope afterwards.
    return body->CreateFixture(&def);
}

}  // namespace

WorldBounds::WorldBounds(b2World* world, qe::Node* scene) : PhysicsEntity(world, scene) {
    if (!m_pWorld) return;
    const qe::Size win = qe::Director::inst()->winSize();
    const float w = win.width;
    const float h = win.height;
    const float e = GameGlobal::inst().kEnemy_Edge_Offset.m_fValue;

    // No user data: contact routing treats a fixture without an entity as a wall.
    b2BodyDef def;
    def.type = b2_staticBody;
    // With the body at the origin, edge coordinates are also world coordinates.
    def.position.Set(0.0f, 0.0f);
    m_pBody = m_pWorld->CreateBody(&def);

    m_pFixture = addEdge(m_pBody, FixtureKind::BottomWall, {0.0f, 0.0f}, {w, 0.0f});
    m_pLeftWall = addEdge(m_pBody, FixtureKind::SideWall, {0.0f, 0.0f}, {0.0f, h});
    m_pRightWall = addEdge(m_pBody, FixtureKind::SideWall, {w, h}, {w, 0.0f});
    m_pTopWall = addEdge(m_pBody, FixtureKind::TopWall, {0.0f, h}, {w, h});
    // An offset of 40 puts the inner walls at x = 20 and x = w - 20.
    m_pLeftEnemyWall = addEdge(m_pBody, FixtureKind::EnemyWall, {e / 2.0f, 0.0f}, {e / 2.0f, h});
    m_pRightEnemyWall = addEdge(m_pBody, FixtureKind::EnemyWall, {w - e / 2.0f, 0.0f}, {w - e / 2.0f, h});
}

}  // namespace qov
