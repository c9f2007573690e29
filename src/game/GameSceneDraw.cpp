// Drawing the scene: its layers, then the tether between the Blaster and
// the ball.

#include "engine/Sprite.h"
#include "entities/Ball.h"
#include "entities/Blaster.h"
#include "game/GameScene.h"

namespace qov {

void GameScene::draw(qe::Canvas& renderer, const qe::AffineTransform& world) {
    qe::Layer::draw(renderer, world);
    // While paused the last calculated tether is drawn again.
    if (!m_pause.paused() && m_playfield.blaster() && m_playfield.ball() && m_playfield.blaster()->m_pSprite &&
        m_playfield.ball()->m_pSprite)
        m_tether.CalculateSurround(m_playfield.blaster()->m_pSprite->position(),
                                   m_playfield.ball()->m_pSprite->position(), m_playfield.blaster()->m_eState);
    m_tether.DrawBehind(renderer, world);
    m_tether.DrawInFront(renderer, world);
}

}  // namespace qov
