#pragma once
// The game's background tiles drifting slowly behind a front-end screen, so
// the front end is never completely still. Two full-window sprites a frame:
// cheap on the software renderer.

#include <memory>

#include "engine/Node.h"

namespace qov {

class BackgroundScroller;

class Backdrop : public qe::Node {
public:
    // Drift speed (points per second) and the tint of the tiles.
    static constexpr float kDriftSpeed = 9.0f;
    static constexpr qe::Color3B kTint{90, 130, 230};

    static Backdrop* create();
    Backdrop() = default;
    ~Backdrop() override;
    bool init() override;

    void update(float dt) override;
    // Where the tiles' scroll stands (points); for tests.
    float scrolled() const { return m_fScrolled; }

private:
    std::unique_ptr<BackgroundScroller> m_pScroller;
    float m_fScrolled = 0.0f;
};

}  // namespace qov
