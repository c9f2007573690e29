/*
 * Plays the end of a game as a frame animation under a darkening full-screen sprite. The build
 * calls come first, then begin() once, then tick() with each time step until it returns true. The
 * scene owns the sprites, while the frames and animation are held here until free().
 */
#include "game/GameOverFade.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "engine/Animation.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"

namespace qov {

void GameOverFade::buildBlackScreen(qe::Node* scene, const qe::Size& win) {
    m_fFadeAlpha = 0.0f;
    m_pBlackScreen = qe::Sprite::create("BLACK_SCREEN.png");
    if (!m_pBlackScreen) return;
    m_pBlackScreen->setPosition(win.width * 0.5f, win.height * 0.5f);
    m_pBlackScreen->setOpacity(0);
    m_pBlackScreen->setVisible(false);
    scene->addChild(m_pBlackScreen, 200);
}

void GameOverFade::buildWipe(qe::Node* scene, const qe::Size& win) {
    qe::SpriteFrameCache* cache = qe::SpriteFrameCache::inst();
    cache->addSpriteFramesWithFile("screenwipe.plist");
    char name[64];
    for (int i = 0; i < 20; ++i) {
        // The number follows the fixed "20", so the names run from 480x200 to 480x2019; the sprite
        // below starts on the first of them.
        std::snprintf(name, sizeof name, "GAMEOVER_ANIM_480x20%d.png", i);
        qe::SpriteFrame* frame = cache->findSpriteFrame(name);
        if (!frame) continue;  // a missing frame only shortens the wipe
        frame->retain();
        m_pGameOverFrames.push_back(frame);
    }
    // Twenty frames at 0.05 s make a wipe of one second.
    m_pGameOverAnim = qe::Animation::create(m_pGameOverFrames, 0.05f, "GameOverAnim");
    m_pGameOverAnim->retain();

    m_pGameOverSprite = qe::Sprite::createWithSpriteFrameName("GAMEOVER_ANIM_480x200.png");
    if (!m_pGameOverSprite) return;
    m_pGameOverSprite->setPosition(win.width * 0.5f, win.height * 0.5f);
    m_pGameOverSprite->setScaleY(20.0f);
    m_pGameOverSprite->setVisible(false);
    m_pGameOverSprite->setColor(qe::Color3B(0, 0, 255));
    scene->addChild(m_pGameOverSprite, 110);
}

// Can run twice, since the pointer and list are emptied: the scene's destructor calls it and this
// object's destructor calls it again.
void GameOverFade::free() {
    if (m_pGameOverAnim) m_pGameOverAnim->release();
    m_pGameOverAnim = nullptr;
    for (qe::SpriteFrame* frame : m_pGameOverFrames) frame->release();
    m_pGameOverFrames.clear();
}

void GameOverFade::begin() {
    m_fFadeAlpha = 0.0f;
    if (m_pGameOverSprite && m_pGameOverAnim) {
        m_pGameOverAction = qe::Animate::create(m_pGameOverAnim);
        m_pGameOverSprite->runAction(m_pGameOverAction);
        m_pGameOverSprite->setVisible(true);
    }
}

bool GameOverFade::tick(float dt) {
    // Full black takes 255 / 192, about 1.33 s, whatever the frame rate.
    m_fFadeAlpha += 192.0f * dt;
    if (m_pBlackScreen) {
        m_pBlackScreen->setVisible(true);
        m_pBlackScreen->setOpacity(static_cast<std::uint8_t>(std::clamp(m_fFadeAlpha, 0.0f, 255.0f)));
    }
    // Tests the number, not the sprite, so the fade still ends when the black image could not be
    // made.
    return m_fFadeAlpha >= 255.0f;
}

}  // namespace qov
