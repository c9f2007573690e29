/*
 * Runs a scene change as a scene of its own that holds the outgoing and incoming scenes and draws
 * both. TransitionFade times it with actions on a coloured curtain, whose last step calls finish()
 * to hand the incoming scene to the Director.
 */
#include "engine/Transition.h"

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/TouchDispatcher.h"

namespace qe {

bool TransitionScene::initWithDuration(float seconds, Node* incoming) {
    Scene::init();
    m_fDuration = seconds;
    m_pIn = incoming;
    m_pOut = Director::inst()->runningScene();
    // If both are the same scene, only the incoming reference stays, so it isn't drawn twice or
    // exited and cleaned up as the outgoing one.
    if (m_pOut == m_pIn) m_pOut.reset();
    return m_pIn != nullptr;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    Director::inst()->touchDispatcher().setEnabled(false);
    if (m_pIn) m_pIn->onEnter();
}

void TransitionScene::onExit() {
    Scene::onExit();
    Director::inst()->touchDispatcher().setEnabled(true);
    if (m_pOut) m_pOut->onExit();
    if (m_pIn) m_pIn->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (m_pOut) m_pOut->cleanup();
}

// Both scenes are drawn from the identity, not from world, so moving the transition node doesn't
// move them. The incoming one is drawn second, on top.
void TransitionScene::draw(Canvas& renderer, const AffineTransform& world) {
    if (m_pOut) m_pOut->visit(renderer, AffineTransform::identity());
    if (m_pIn) m_pIn->visit(renderer, AffineTransform::identity());
}

void TransitionScene::hideOutShowIn() {
    if (m_pIn) m_pIn->setVisible(true);
    if (m_pOut) m_pOut->setVisible(false);
}

void TransitionScene::finish() {
    hideOutShowIn();
    Director::inst()->replaceScene(m_pIn.get());
}

TransitionFade* TransitionFade::create(float seconds, Node* incoming, Color3B color) {
    auto* transition = new TransitionFade();
    if (!transition->initWithDuration(seconds, incoming)) {
        delete transition;
        return nullptr;
    }
    transition->m_color = color;
    transition->autorelease();
    return transition;
}

// With seconds = 1 the curtain, starting at alpha 0, fades in for 0.5 s, the scenes swap
// visibility behind it, and it fades out for 0.5 s. The incoming scene is hidden until that swap,
// as it would otherwise cover the outgoing one. The callbacks capture this, and onExit() removes
// the curtain that runs them.
void TransitionFade::onEnter() {
    TransitionScene::onEnter();
    if (m_pIn) m_pIn->setVisible(false);
    m_pCurtain = LayerColor::create({m_color.r, m_color.g, m_color.b, 0});
    addChild(m_pCurtain, 2);
    const float half = m_fDuration * 0.5f;
    m_pCurtain->runAction(Sequence::create({FadeTo::fadeIn(half), CallFunc::create([this] { hideOutShowIn(); }),
                                            FadeTo::fadeOut(half), CallFunc::create([this] { finish(); })}));
}

void TransitionFade::onExit() {
    TransitionScene::onExit();
    if (m_pCurtain) {
        removeChild(m_pCurtain, true);
        m_pCurtain = nullptr;
    }
}

}  // namespace qe
