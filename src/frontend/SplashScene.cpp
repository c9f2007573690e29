/*
 * Shows the splash picture over the drifting backdrop, waits, then fades to the next screen.
 * init() sets up a one-shot delay that ends in fadeOut(), which picks the main menu when the
 * language was chosen before the start and the language selection otherwise.
 */
#include "frontend/SplashScene.h"

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Transition.h"
#include "entities/BackgroundScroller.h"
#include "frontend/LanguageScene.h"
#include "frontend/MainMenuScene.h"
#include "frontend/ScreenFlow.h"
#include "frontend/ScreenParts.h"

namespace qov {

namespace {
constexpr float kShowTime = 1.5f;  // seconds
// Starts when kShowTime is over, so the next screen stands alone after 1.5 + 2.0 = 3.5 s.
constexpr float kFadeTime = 2.0f;  // seconds
constexpr const char* kPicture = "Default.png";
}  // namespace

qe::Scene* SplashScene::scene() {
    qe::log("SplashScene::scene()");
    qe::Scene* scene = qe::Scene::create();
    scene->addChild(node());
    qe::log("Leaving SplashScene::scene()");
    return scene;
}

// Has to name the pictures init() puts on screen; one added there but not here is not decoded
// ahead of the first frame.
std::vector<std::string> SplashScene::firstFrameImages() { return {BackgroundScroller::kTileImage, kPicture}; }

SplashScene* SplashScene::node() { return qe::createAutoreleased(&SplashScene::init); }

bool SplashScene::init() {
    qe::log("SplashScene::init()");
    if (!qe::Layer::init()) return false;
    m_sWinSize = qe::Director::inst()->winSize();
    // Touches are taken, and ignored: the splash cannot be skipped.
    setTouchEnabled(true);
    screen::addBackdrop(this);
    if (qe::Sprite* picture = qe::Sprite::create(kPicture)) {
        picture->setPosition(m_sWinSize.width * 0.5f, m_sWinSize.height * 0.5f);
        addChild(picture, 0);
        // The delay runs on the picture, a child of this layer, so the captured layer is still
        // there when fadeOut() is called.
        picture->runAction(
            qe::Sequence::create({qe::DelayTime::create(kShowTime), qe::CallFunc::create([this] { fadeOut(); })}));
    } else {
        // Without the picture the timing stays the same.
        runAction(
            qe::Sequence::create({qe::DelayTime::create(kShowTime), qe::CallFunc::create([this] { fadeOut(); })}));
    }
    qe::log("PTM: %f", screen::kLoggedPTMRatio);
    qe::log("Leaving SplashScene::init()");
    return true;
}

void SplashScene::fadeOut() {
    // The language is known already: no need to ask.
    if (LanguageScene::chosenBeforeStart()) {
        // The menu is built here, when the fade begins, not while the splash is being set up.
        qe::Director::inst()->replaceScene(
            qe::TransitionFade::create(kFadeTime, MainMenuScene::scene(), qe::colors::kBlack));
        return;
    }
    // The language layer itself is the incoming scene.
    LanguageScene* language = LanguageScene::node();
    if (!language) return;
    // TransitionFade is handed the layer directly, unlike the main menu above, which comes wrapped
    // in a scene by its scene().
    qe::Director::inst()->replaceScene(qe::TransitionFade::create(kFadeTime, language, qe::colors::kBlack));
}

namespace {
const qov::ScreenRegistration kSplashReg("splash", [] { return static_cast<qe::Node*>(SplashScene::scene()); });
}  // namespace

}  // namespace qov
