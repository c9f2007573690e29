#pragma once
// The player's ball: a frictionless circle with restitution 1.1, so every
// bounce adds speed, held under Max_Ball_Speed by tick. A free ball is also
// kept moving through the field: tick holds its speed, and the share of it
// up or down (and sideways beside a side wall), above small floors (see
// Ball.cpp). A lightning sprite follows it one layer below.

#include "entities/PhysicsEntity.h"

namespace qov {

class Ball : public PhysicsEntity {
public:
    // parent: the Blaster sheet. The ball starts at the docking point above
    // the window's centre.
    Ball(b2World* world, qe::Node* parent);
    ~Ball() override;

    void tick(float dt) override;

    qe::Sprite* m_pLightningSprite = nullptr;  // held by the parent
    qe::Size m_winSize;                        // pixels, at creation: where the field's middle is

    static constexpr float kMinSpeed = 3.0f;          // m/s, free ball
    static constexpr float kMinVerticalShare = 0.1f;  // of the speed: about 6 degrees off flat
    // Of the speed, only beside a side wall: about 3 degrees off vertical.
    static constexpr float kMinHorizontalShare = 0.05f;

private:
    void keepInPlay();
};

}  // namespace qov
