#pragma once
// The static walls of the play field on one body without user data: a
// sensor along the bottom (what falls past it is reported, not stopped),
// the left and right edges, the top (enemies pass it), and two inner walls
// that only enemies meet, kEnemy_Edge_Offset / 2 in from the sides.

#include "entities/PhysicsEntity.h"

namespace qov {

class WorldBounds : public PhysicsEntity {
public:
    // m_pFixture is the bottom wall.
    WorldBounds(b2World* world, qe::Node* scene);

    b2Fixture* m_pLeftWall = nullptr;
    b2Fixture* m_pRightWall = nullptr;
    b2Fixture* m_pTopWall = nullptr;
    b2Fixture* m_pLeftEnemyWall = nullptr;
    b2Fixture* m_pRightEnemyWall = nullptr;
};

}  // namespace qov
