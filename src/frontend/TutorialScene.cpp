#include "frontend/TutorialScene.h"

#include <cstdio>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "frontend/LoadingScene.h"
#include "frontend/MainMenuScene.h"
#include "frontend/OptionsScene.h"
#include "frontend/ScreenFlow.h"
#include "frontend/ScreenParts.h"

namespace qov {

int TutorialScene::s_iTutorialType = 0;

namespace {

// Touches stay off this long after the screen appears, so the touch that
// opened the tutorial cannot turn a page (seconds).
constexpr float kTouchGuard = 0.3f;

enum class Align { Centre, LeftEdge, RightEdge };

constexpr qe::Color3B kWhite{255, 255, 255};
constexpr qe::Color3B kYellow{255, 255, 0};

// One caption over a page: text id, x (or the edge it is aligned to) and
// its distance d below the top edge, in page points.
struct Caption {
    int textId;
    float x;
    float d;
    float scale;
    qe::Color3B colour = kWhite;
    std::uint8_t opacity = 255;
    Align align = Align::Centre;
};

const Caption kPage1[] = {
    {35, 116, 75, 0.5f},
    {37, 116, 187, 0.5f},
    {36, 54, 168, 0.5f},
    {36, 181, 168, 0.5f},
    {38, 426, 127, 0.5f, kWhite, 255, Align::LeftEdge},
    {39, 432, 246, 0.5f},
    {40, 432, 260, 0.5f},
};

const Caption kPage2[] = {
    {41, 60, 84, 0.5f},
    {41, 152, 122, 0.5f},
    {41, 65, 162, 0.5f},
    {44, 237, 189, 0.5f, kWhite, 255, Align::RightEdge},
    {43, 400, 152, 0.5f, kWhite, 255, Align::RightEdge},
    {45, 326, 191, 0.5f, kYellow, 200},
    {45, 326, 205, 0.35f, kYellow, 125},
    {45, 326, 212, 0.2f, kYellow, 50},
    {90, 442, 153, 0.6f, kYellow},
};

const Caption kPage3[] = {
    // The countdown and the smash at full strength: at 150 they read as
    // grey on the dark panel, the page's main line the dimmest on it.
    {47, 115, 114, 1.0f, kWhite},
    {48, 115, 136, 1.0f, kWhite},
    {91, 115, 169, 0.4f},
    // Two lines of one sentence, a little further apart than 12 points so
    // their glyphs do not touch.
    {49, 402, 123, 0.5f},
    {50, 402, 140, 0.5f},
    {41, 50, 96, 0.25f},
    {41, 31, 84, 0.25f},
    {41, 65, 74, 0.25f},
    {41, 111, 72, 0.25f},
    {41, 155, 78, 0.25f},
    {41, 197, 77, 0.25f},
    {41, 191, 99, 0.25f},
};

struct PageSpec {
    const Caption* captions;
    size_t count;
};

const PageSpec kPages[] = {
    {kPage1, std::size(kPage1)},
    {kPage2, std::size(kPage2)},
    {kPage3, std::size(kPage3)},
};

void addCaption(qe::Node* page, const Caption& caption, float pageHeight) {
    qe::BitmapLabel* label = screen::makeTextLabel(caption.textId);
    // The scale first: edge-aligned captions are placed by their scaled width.
    label->setScale(caption.scale);
    label->setColor(caption.colour);
    label->setOpacity(caption.opacity);
    const float halfWidth = label->contentSize().width * label->scaleX() * 0.5f;
    float x = caption.x;
    if (caption.align == Align::LeftEdge) x = caption.x + halfWidth;
    if (caption.align == Align::RightEdge) x = caption.x - halfWidth;
    label->setPosition(x, pageHeight - caption.d);
    // A long translation near the right edge moves in rather than off.
    screen::keepInside(label, page->contentSize().width);
    page->addChild(label);
}

}  // namespace

qe::Scene* TutorialScene::scene() {
    qe::Scene* scene = qe::Scene::create();
    scene->addChild(node());
    return scene;
}

TutorialScene* TutorialScene::node() { return qe::createAutoreleased(&TutorialScene::init); }

bool TutorialScene::init() {
    if (!qe::Layer::init()) return false;
    m_sWinSize = qe::Director::inst()->winSize();
    screen::addBackdrop(this);
    for (size_t k = 0; k < std::size(kPages); ++k) {
        char name[40];
        std::snprintf(name, sizeof name, "TUTORIAL_GRAPHIC_3_%d.png", static_cast<int>(k + 1));
        qe::Sprite* page = qe::Sprite::create(name);
        if (!page) continue;  // a missing picture shortens the tutorial
        page->setPosition(m_sWinSize.width * 0.5f, m_sWinSize.height * 0.5f);
        page->setVisible(false);
        for (size_t i = 0; i < kPages[k].count; ++i) addCaption(page, kPages[k].captions[i], m_sWinSize.height);
        addChild(page, 0);
        m_vPages.push_back(page);
    }
    qe::log("Setting visible");
    if (!m_vPages.empty()) m_vPages.front()->setVisible(true);
    m_iPage = 0;
    qe::log("Setting visible done");
    runAction(
        qe::Sequence::create({qe::DelayTime::create(kTouchGuard), qe::CallFunc::create([this] { enableTouch(); })}));
    return true;
}

void TutorialScene::enableTouch() {
    qe::log("Enabling touches");
    setTouchEnabled(true);
    qe::log("Enabling touches done");
}

void TutorialScene::touchesBegan(const qe::TouchSet&) {
    // The last page that exists leaves: with a picture missing the list is
    // shorter, and the tutorial ends early rather than step past its end.
    if (m_iPage + 1 >= static_cast<int>(m_vPages.size())) {
        if (s_iTutorialType != 0)
            qe::Director::inst()->replaceScene(LoadingScene::scene());
        else
            qe::Director::inst()->replaceScene(OptionsScene::scene());
        return;
    }
    showPage(m_iPage + 1);
}

void TutorialScene::showPage(int index) {
    if (index < 0 || index >= static_cast<int>(m_vPages.size())) return;
    for (qe::Sprite* page : m_vPages) page->setVisible(false);
    m_vPages[static_cast<size_t>(index)]->setVisible(true);
    m_iPage = index;
}

bool TutorialScene::keyBackClicked() {
    if (s_iTutorialType != 0)
        qe::Director::inst()->replaceScene(MainMenuScene::scene());
    else
        qe::Director::inst()->replaceScene(OptionsScene::scene());
    return true;
}

namespace {
const qov::ScreenRegistration kTutorialReg("tutorial", [] { return static_cast<qe::Node*>(TutorialScene::scene()); });
// The later pages on their own, for screenshots.
qe::Node* tutorialAtPage(int index) { return screen::sceneAtPage<TutorialScene>(index); }
const qov::ScreenRegistration kTutorial2Reg("tutorial2", [] { return tutorialAtPage(1); });
const qov::ScreenRegistration kTutorial3Reg("tutorial3", [] { return tutorialAtPage(2); });
}  // namespace

}  // namespace qov
