#pragma once
// The translucent frame over the play field. A flash sets a colour at once
// and fades it into another over a time.

#include "engine/Geometry.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

namespace qov {

class Hud {
public:
    explicit Hud(qe::Node* scene);
    // The frame stays in the scene (it goes with the scene).
    ~Hud() = default;
    Hud(const Hud&) = delete;
    Hud& operator=(const Hud&) = delete;

    void flash(const qe::Color3B& from, const qe::Color3B& to, float seconds);
    void tick(float dt);

    qe::Node* m_pScene;                // not owned
    qe::RefPtr<qe::Sprite> m_pSprite;  // "IN_GAME_HUD_EMPTY.png"; null when missing
    float m_fFlashTime = 0.0f;         // seconds since the flash began
    float m_fFlashDuration = 0.0f;     // seconds; 0 = no flash
    qe::Color3B m_cTarget{128, 128, 255};
    qe::Color3B m_cStart{128, 128, 255};
};

}  // namespace qov
