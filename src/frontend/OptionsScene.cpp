/*
 * Builds the volume screen out of sight and brings it in piece by piece: init() starts the title's
 * slide, and each finished slide calls the handler that starts the next. A released slider thumb
 * sends its value to GameGlobal, the audio player and the stored settings, and raises
 * m_bVolumeStored. onExit() reads that flag to decide whether the settings need a flush, so both
 * buttons and the back key can simply replace the scene.
 */
#include "frontend/OptionsScene.h"

#include <cstdio>

#include "config/GameGlobal.h"
#include "config/SettingsKeys.h"
#include "engine/AudioPlayer.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/StoredSettings.h"
#include "frontend/MainMenuScene.h"
#include "frontend/ScreenFlow.h"
#include "frontend/ScreenParts.h"
#include "frontend/Slider.h"
#include "frontend/SliderThumb.h"
#include "frontend/TutorialScene.h"

namespace qov {

namespace {

// The largest scale of a button caption; makeCaptionButton() goes smaller when a translation would
// run off the pill.
constexpr float kCaptionScale = 0.7f;
constexpr TextId kMusicText = TextId::MusicVolume;
constexpr TextId kEffectsText = TextId::EffectsVolume;
constexpr TextId kBackText = TextId::Back;
constexpr TextId kTutorialText = TextId::Tutorial;

// The value of the thumb that was released.
float thumbValue(qe::Node* sender) {
    // The cast gives null for a null sender or one that is no SliderThumb, and the value then
    // counts as 0.0, which is silence.
    auto* thumb = dynamic_cast<SliderThumb*>(sender);
    return thumb ? thumb->value() : 0.0f;
}

// Volumes are kept as "%f" texts.
void storeVolume(const char* key, float value) {
    char text[32];
    // Six decimals: 0.5 is stored as "0.500000".
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    qe::StoredSettings::inst()->setStringForKey(key, text);
}

}  // namespace

qe::Scene* OptionsScene::scene() {
    qe::Scene* scene = qe::Scene::create();
    scene->addChild(node());
    return scene;
}

OptionsScene* OptionsScene::node() { return qe::createAutoreleased(&OptionsScene::init); }

bool OptionsScene::init() {
    if (!qe::Layer::init()) return false;
    m_sWinSize = qe::Director::inst()->winSize();
    const float w = m_sWinSize.width;
    setTouchEnabled(true);
    screen::addBackground(this);
    qe::Sprite* title = screen::addTitle(this);

    // Both sliders start below the screen, just right of the centre.
    const float sliderStartX = static_cast<float>(static_cast<double>(w) * 0.5 + 40.0);
    // The handler is captured by value because the slider calls it long after init() has returned.
    // When no slider can be made the result is null, which the entrance chain copes with.
    auto makeSlider = [this](void (OptionsScene::*handler)(qe::Node*), float value, float x, float y, TextId textId) {
        Slider* slider = Slider::create([this, handler](qe::Node* sender) { (this->*handler)(sender); });
        if (!slider) return slider;
        // Puts the thumb where the current volume is: its x runs from -100 to +100, so 0.75 stands
        // at +50. SliderThumb::setValue() does not clamp, so the volume has to be within 0.0 to
        // 1.0 already.
        slider->setValue(value);
        slider->setPosition(x, y);
        addChild(slider);
        qe::BitmapLabel* label = screen::makeTextLabel(textId);
        label->setColor(screen::kPanelText);
        // Relative to the slider's origin. The groove's left end is at -100, so a caption centred
        // here has 50 points on that side; less a gap of 6 that leaves 44 each way, the 88 points
        // passed to fitWidth().
        label->setPosition(-150.0f, 0.0f);
        // Left of the groove, clear of the window's edge.
        screen::fitWidth(label, 2.0f * (150.0f - 100.0f - 6.0f));
        slider->addChild(label);
        return slider;
    };
    const GameGlobal& global = GameGlobal::inst();
    m_pMusicSlider =
        makeSlider(&OptionsScene::bgSliderCallback, global.BGMVolume.m_fValue, sliderStartX, -140.0f, kMusicText);
    m_pEffectsSlider =
        makeSlider(&OptionsScene::fxSliderCallback, global.SFXVolume.m_fValue, sliderStartX, -180.0f, kEffectsText);

    m_pBackItem = screen::makeCaptionButton(
        kBackText, kCaptionScale, [this](qe::Node* s) { showMainMenu(s); }, &m_pBackLabel);
    if (m_pBackItem) m_pBackItem->setPosition(-80.0f, 40.0f);
    m_pTutorialItem = screen::makeCaptionButton(
        kTutorialText, kCaptionScale, [this](qe::Node* s) { showTutorial(s); }, &m_pTutorialLabel);
    if (m_pTutorialItem) m_pTutorialItem->setPosition(-292.0f, 40.0f);

    qe::log("Creating menu");
    qe::Menu* menu = qe::Menu::create({m_pBackItem, m_pTutorialItem});
    // A new menu goes to the window's centre. At the origin, the buttons' positions and slide
    // targets can be given in window points.
    menu->setPosition(0, 0);
    addChild(menu);

    qe::log("Running entrance actions");
    // Keep this after everything the chain moves has been made: with no title picture slideThen()
    // calls logoMoveDone() at once, still inside init(), and that needs m_pMusicSlider. With every
    // piece present the five slides take 5 x 0.3 = 1.5 s.
    screen::slideThen(title, screen::titleRestingPlace(), [this] { logoMoveDone(); });
    screen::playSlideSound();
    return true;
}

// --- Entrance chain

void OptionsScene::logoMoveDone() {
    qe::log("Logo move done");
    // The slider drifts left as it rises: in a window 480 points wide it goes from (280, -140) to
    // (240, 180).
    screen::slideThen(m_pMusicSlider, {m_sWinSize.width * 0.5f, 180.0f}, [this] { bgmMoveDone(); });
    screen::playSlideSound();
}

void OptionsScene::bgmMoveDone() {
    screen::slideThen(m_pEffectsSlider, {m_sWinSize.width * 0.5f, 140.0f}, [this] { sfxMoveDone(); });
    screen::playSlideSound();
}

void OptionsScene::sfxMoveDone() {
    screen::slideThen(m_pBackItem, {m_sWinSize.width * 0.5f + 80.0f, 40.0f}, [this] { backDone(); });
    screen::playSlideSound();
}

void OptionsScene::backDone() {
    // The last slide, so nothing is called after it.
    screen::slideThen(m_pTutorialItem, {m_sWinSize.width * 0.5f - 80.0f, 40.0f}, nullptr);
    screen::playSlideSound();
}

// --- Handlers

void OptionsScene::bgSliderCallback(qe::Node* sender) {
    // Runs once per release unless live dragging is on. The new volume is heard straight away,
    // while writing it out waits for onExit().
    const float value = thumbValue(sender);
    GameGlobal::inst().BGMVolume.m_fValue = value;
    qe::AudioPlayer::inst()->setBackgroundMusicVolume(value);
    storeVolume(kKeyBGMVol, value);
    m_bVolumeStored = true;
}

void OptionsScene::fxSliderCallback(qe::Node* sender) {
    const float value = thumbValue(sender);
    GameGlobal::inst().SFXVolume.m_fValue = value;
    qe::AudioPlayer* audio = qe::AudioPlayer::inst();
    // Must come before the sample is played, or the player would judge the old volume.
    audio->setEffectsVolume(value);
    // A sample at the new volume.
    audio->playEffect("T1_Tag.ogg");
    storeVolume(kKeySFXVol, value);
    m_bVolumeStored = true;
}

void OptionsScene::onExit() {
    // Not left for the next game over: a closed terminal, a kill or a crash
    // before then would lose the player's choice.
    if (m_bVolumeStored) {
        // Lowered so that another exit without a new change does not flush again.
        m_bVolumeStored = false;
        qe::StoredSettings::inst()->flush();
    }
    qe::Layer::onExit();
}

void OptionsScene::showMainMenu(qe::Node*) {
    qe::AudioPlayer::inst()->playEffect("QOV_MENU_BACK.ogg");
    qe::Director::inst()->replaceScene(MainMenuScene::scene());
}

bool OptionsScene::keyBackClicked() {
    // showMainMenu() ignores its sender, so null will do.
    showMainMenu(nullptr);
    return true;
}

void OptionsScene::showTutorial(qe::Node*) {
    qe::AudioPlayer::inst()->playEffect("QOV_MENU_TUTORIAL.ogg");
    qe::Director::inst()->replaceScene(TutorialScene::scene());
    // May follow scene(), because TutorialScene looks at its type when the last page is touched or
    // back is pressed, not in init(). Type 0 makes both ways out return here; since the type is
    // static, one left by an earlier tutorial would otherwise still count.
    TutorialScene::SetTutorialType(0);
}

namespace {
// Runs during static start-up and makes the screen reachable as "options". The factory takes no
// arguments, so ScreenRegistration wraps it and the ScreenArgs are dropped.
const qov::ScreenRegistration kOptionsReg("options", [] { return static_cast<qe::Node*>(OptionsScene::scene()); });
}  // namespace

}  // namespace qov
