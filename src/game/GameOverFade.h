#pragma once
// The end of a game on screen: the blue wipe that plays once when the
// Blaster is lost, and the black screen that fades in over about 1.33 s
// before the results take over.

#include <vector>

#include "engine/Geometry.h"

namespace qe {
class Animate;
class Animation;
class Node;
class Sprite;
class SpriteFrame;
}  // namespace qe

namespace qov {

class GameOverFade {
public:
    GameOverFade() = default;
    ~GameOverFade() { free(); }
    GameOverFade(const GameOverFade&) = delete;
    GameOverFade& operator=(const GameOverFade&) = delete;

    // The black screen at the window centre, clear and hidden (z 200).
    void buildBlackScreen(qe::Node* scene, const qe::Size& win);
    // The wipe's frames (a missing one only shortens it), its animation and
    // its sprite, hidden (z 110).
    void buildWipe(qe::Node* scene, const qe::Size& win);
    // Releases the frames and the animation.
    void free();

    // The wipe starts and the fade begins from clear.
    void begin();
    // The fade goes on by dt; true once it is fully black.
    bool tick(float dt);

    float fadeAlpha() const { return m_fFadeAlpha; }
    qe::Sprite* blackScreen() const { return m_pBlackScreen; }
    qe::Sprite* wipe() const { return m_pGameOverSprite; }

private:
    float m_fFadeAlpha = 0.0f;
    qe::Sprite* m_pBlackScreen = nullptr;             // child of the scene
    qe::Sprite* m_pGameOverSprite = nullptr;          // child of the scene
    qe::Animation* m_pGameOverAnim = nullptr;         // retained
    std::vector<qe::SpriteFrame*> m_pGameOverFrames;  // each retained
    qe::Animate* m_pGameOverAction = nullptr;
};

}  // namespace qov
