/*
 * Builds the main menu with its buttons parked outside the window, then brings them in one at a
 * time. init slides the title, and each finished slide calls a ...MoveDone method that starts the
 * next: start, options, high scores, credits and last the OpenFeint button. The tap handlers lead
 * away to the other screens, mostly with a sound first, and startGame chooses between tutorial and
 * loading screen by a stored setting. init also submits data for a logged-in user, starts the
 * music if none is playing and shows a strip when scores and settings will not be kept.
 */
#include "frontend/MainMenuScene.h"

#include "bridge/QOVOpenFeint.h"
#include "config/GameGlobal.h"
#include "engine/Actions.h"
#include "engine/AudioPlayer.h"
#include "engine/BitmapLabel.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/StoredSettings.h"
#include "frontend/CreditsScene.h"
#include "frontend/LoadingScene.h"
#include "frontend/OptionsScene.h"
#include "frontend/ScreenFlow.h"
#include "frontend/ScreenParts.h"
#include "frontend/TutorialScene.h"

namespace qov {

namespace {

constexpr float kCaptionScale = 0.6f;
constexpr const char* kMenuMusic = "main_menu_v1.ogg";

// Text ids of the four captions.
constexpr TextId kStartText = TextId::Start;
constexpr TextId kOptionsText = TextId::Options;
constexpr TextId kHighscoresText = TextId::HighScores;
constexpr TextId kCreditsText = TextId::Credits;

// Button targets beside the window's centre line, computed in double.
float besideCentre(float width, double offset) { return static_cast<float>(static_cast<double>(width) * 0.5 + offset); }

// A strip along the bottom edge saying that nothing will be kept, and why,
// in one line that fits the width.
void addNotKeptNotice(qe::Node* parent, const qe::Size& win, const std::string& why) {
    constexpr float kHeight = 26.0f;
    qe::LayerColor* strip = qe::LayerColor::create({14, 26, 58, 225}, {win.width, kHeight});
    qe::BitmapLabel* label =
        qe::BitmapLabel::create("Scores and settings will not be kept: " + why, screen::kLabelFont);
    if (!strip || !label) return;
    const float width = label->contentSize().width;
    // Leaves 8 points free on either side of the centred text.
    const float room = win.width - 16.0f;
    // 0.45 is the largest scale used; longer texts shrink to the room. In a window 480 wide the
    // room is 464: a label 1000 wide needs 450 and keeps 0.45, one 1200 wide would need 540 and is
    // drawn at 464 / 1200, about 0.39.
    label->setScale(width * 0.45f > room ? room / width : 0.45f);
    label->setPosition(win.width * 0.5f, kHeight * 0.5f);
    strip->addChild(label);
    // The high z keeps the strip in front of the menu and the title, which are added without such
    // a value.
    parent->addChild(strip, 100);
}

}  // namespace

qe::Scene* MainMenuScene::scene() {
    qe::log("MainMenuScene::scene()");
    qe::Scene* scene = qe::Scene::create();
    scene->addChild(node());
    qe::log("Leaving MainMenuScene::scene()");
    return scene;
}

MainMenuScene* MainMenuScene::node() { return qe::createAutoreleased(&MainMenuScene::init); }

bool MainMenuScene::init() {
    qe::log("MainMenuScene::init()");
    if (qe::Layer::init()) {
        QOVOpenFeint* service = QOVOpenFeint::sharedEngine();
        // Runs on every visit to the menu, so also after coming back from a game or another
        // screen.
        if (service->isUserLoggedIn()) service->submitData();

        m_sWinSize = qe::Director::inst()->winSize();
        const float w = m_sWinSize.width;
        const float h = m_sWinSize.height;
        setTouchEnabled(true);
        screen::addBackground(this);
        qe::Sprite* title = screen::addTitle(this);
        qe::log("Title made");

        // The last argument receives the caption's label, so the layer keeps both the button and
        // its text.
        m_pStartItem = screen::makeCaptionButton(
            kStartText, kCaptionScale, [this](qe::Node* s) { startGame(s); }, &m_pStartLabel);
        m_pOptionsItem = screen::makeCaptionButton(
            kOptionsText, kCaptionScale, [this](qe::Node* s) { showOptions(s); }, &m_pOptionsLabel);
        m_pHighscoresItem = screen::makeCaptionButton(
            kHighscoresText, kCaptionScale, [this](qe::Node* s) { showHighscores(s); }, &m_pHighscoresLabel);
        m_pCreditsItem = screen::makeCaptionButton(
            kCreditsText, kCaptionScale, [this](qe::Node* s) { showCredits(s); }, &m_pCreditsLabel);
        // Parked 200 points outside the left or right edge, at the height where each button will
        // rest, so the slides that follow are purely horizontal. A height changed here has to be
        // changed in the matching ...MoveDone step too.
        if (m_pStartItem) m_pStartItem->setPosition(-200.0f, 170.0f);
        if (m_pOptionsItem) m_pOptionsItem->setPosition(w + 200.0f, 170.0f);
        if (m_pHighscoresItem) m_pHighscoresItem->setPosition(-200.0f, 120.0f);
        if (m_pCreditsItem) m_pCreditsItem->setPosition(w + 200.0f, 120.0f);

        m_pOpenFeintItem = qe::MenuItemImage::create("OPENFEINT_IDLE.png", "OPENFEINT_PRESSED.png",
                                                     [this](qe::Node* s) { showOF(s); });
        // Waits 100 points below the bottom edge and later rises to 70, the only button to move
        // vertically.
        if (m_pOpenFeintItem) m_pOpenFeintItem->setPosition(w * 0.5f, -100.0f);
        qe::log("Buttons made");

        qe::Menu* menu =
            qe::Menu::create({m_pStartItem, m_pOptionsItem, m_pHighscoresItem, m_pCreditsItem, m_pOpenFeintItem});
        // The menu sits at the origin, so item positions and slide targets are both window
        // coordinates.
        menu->setPosition(0, 0);
        addChild(menu);

        // Played once, not looped: a later visit after it has ended starts it again.
        qe::AudioPlayer* audio = qe::AudioPlayer::inst();
        // Music still playing from an earlier visit carries on instead of starting over.
        if (!audio->isBackgroundMusicPlaying()) audio->playBackgroundMusic(kMenuMusic, false);

        // Nothing will be kept (the data folder cannot be written, or the
        // browser keeps nothing): said here, before a game is played.
        if (const std::string& why = qe::StoredSettings::inst()->notKeptReason(); !why.empty())
            addNotKeptNotice(this, m_sWinSize, why);

        // Sets off the entrance chain: nothing else starts the buttons' slides, so without this
        // callback they would stay outside the window.
        screen::slideThen(title, {w * 0.5f, h - 60.0f}, [this] { logoMoveDone(); });
        screen::playSlideSound();
        qe::log("PTM: %f", screen::kLoggedPTMRatio);
    }
    qe::log("Leaving MainMenuScene::init()");
    return true;
}

// --- Entrance chain

void MainMenuScene::logoMoveDone() {
    // Rests 80 points left of the centre line, with options 80 to the right of it. In a window 320
    // wide that gives x = 80 and x = 240.
    screen::slideThen(m_pStartItem, {besideCentre(m_sWinSize.width, -80.0), 170.0f}, [this] { startMoveDone(); });
    screen::playSlideSound();
}

void MainMenuScene::startMoveDone() {
    screen::slideThen(m_pOptionsItem, {besideCentre(m_sWinSize.width, 80.0), 170.0f}, [this] { optionsMoveDone(); });
    screen::playSlideSound();
}

void MainMenuScene::optionsMoveDone() {
    // From here the callback names run ahead of the items: creditsMoveDone runs when the high
    // scores button has arrived and moves the credits button, and highscoresMoveDone runs once
    // credits is in place.
    screen::slideThen(m_pHighscoresItem, {besideCentre(m_sWinSize.width, -80.0), 120.0f},
                      [this] { creditsMoveDone(); });
    screen::playSlideSound();
}

void MainMenuScene::creditsMoveDone() {
    screen::slideThen(m_pCreditsItem, {besideCentre(m_sWinSize.width, 80.0), 120.0f}, [this] { highscoresMoveDone(); });
    screen::playSlideSound();
}

void MainMenuScene::highscoresMoveDone() {
    // Last slide of the chain; the callback it ends in does nothing.
    screen::slideThen(m_pOpenFeintItem, {m_sWinSize.width * 0.5f, 70.0f}, [this] { ofMoveDone(); });
    screen::playSlideSound();
}

void MainMenuScene::ofMoveDone() {}

// --- Handlers

void MainMenuScene::startGame(qe::Node*) {
    qe::AudioPlayer* audio = qe::AudioPlayer::inst();
    // Stopped before the scene changes, so the menu's tune does not run on into the tutorial or
    // the loading screen.
    audio->stopBackgroundMusic(false);
    audio->playEffect("QOV_MENU_ENDLESSMODE.ogg");
    // Until the tutorial counts as played, Start leads there instead of to the loading screen.
    if (GameGlobal::inst().Played_Tutorial.m_bValue) {
        qe::Director::inst()->replaceScene(LoadingScene::scene());
    } else {
        qe::Director::inst()->replaceScene(TutorialScene::scene());
        TutorialScene::SetTutorialType(1);
    }
}

void MainMenuScene::showOptions(qe::Node*) {
    qe::AudioPlayer::inst()->playEffect("QOV_MENU_OPTIONS.ogg");
    qe::Director::inst()->replaceScene(OptionsScene::scene());
    qe::log("ReplaceScene done");
}

// Opened by its registered name, unlike the options and credits, whose scene classes are used
// directly.
void MainMenuScene::showHighscores(qe::Node*) { qov::showScreen("highscores"); }

void MainMenuScene::showCredits(qe::Node*) {
    qe::AudioPlayer::inst()->playEffect("QOV_MENU_CREDITS.ogg");
    qe::Director::inst()->replaceScene(CreditsScene::scene());
}

// Leaves the menu in place: no scene is replaced here.
void MainMenuScene::showOF(qe::Node*) { QOVOpenFeint::sharedEngine()->showDashboard(); }

namespace {
// Lets the menu be opened by name; the cast gives the lambda the base type as its return type.
const qov::ScreenRegistration kMenuReg("menu", [] { return static_cast<qe::Node*>(MainMenuScene::scene()); });
}  // namespace

}  // namespace qov
