#pragma once
// The player's ball: a frictionless circle with restitution 1.1, so every
// bounce adds speed, held under Max_Ball_Speed by tick. A lightning sprite
// follows it one layer below.

#include "entities/PhysicsEntity.h"

class Ball : public PhysicsEntity {
public:
    // parent: the Blaster sheet. The ball starts at the docking point above
    // the window's centre.
    Ball(b2World* world, qe::Node* parent);
    ~Ball() override;

    void tick(float dt) override;

    qe::Sprite* m_pLightningSprite = nullptr;  // held by the parent
};
