/*
 * Builds every credit page up front, hidden, on one layer and afterwards only switches which of
 * them is visible. A constant table gives each page its text ids, heights and colours; init turns
 * each row into a label on that page's node and keeps the nodes in m_pPages. A touch steps m_iPage
 * forward through showPage until the last page, where it replaces the scene with the main menu, as
 * the back key does from any page. The registrations at the end make the screen reachable by name,
 * from its first page or from a later one.
 */
#include "frontend/CreditsScene.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "frontend/MainMenuScene.h"
#include "frontend/MenuEvents.h"
#include "frontend/ScreenFlow.h"
#include "frontend/ScreenParts.h"

namespace qov {

namespace {

constexpr float kLineScale = 0.8f;
// The block of lines stands this much higher than their distances below the
// top edge say, so the last line keeps the screen's margin (points).
constexpr float kLift = 14.0f;

// One credit line: text id and its distance d below the top edge (points).
struct CreditLine {
    int textId;
    float d;
    // Rows that name no colour take this one; the {9, 302, kPanelHint} row of the first page sets
    // its own.
    qe::Color3B colour = screen::kPanelText;
};

// Only the first `count` entries are real. The third page fills 4 of the 7, and the other three
// are zeroed rows with text id 0, so loops must stop at `count`.
struct CreditPage {
    CreditLine lines[7];
    int count;
};

// Sized by kPageCount: a row too many does not compile, while a row too few leaves a page with
// count 0 and no lines.
const CreditPage kCreditPages[CreditsScene::kPageCount] = {
    {{{10, 139}, {11, 167}, {12, 194}, {13, 221}, {14, 248}, {16, 275}, {9, 302, screen::kPanelHint}}, 7},
    {{{15, 139}, {16, 167}, {17, 194}, {18, 221}, {19, 248}, {20, 275}, {21, 302}}, 7},
    {{{22, 139}, {23, 167}, {24, 194}, {25, 221}}, 4},
    {{{26, 139}, {27, 167}, {28, 194}, {29, 221}, {30, 248}}, 5},
    {{{26, 139}, {31, 167}, {32, 194}, {33, 221}, {34, 248}}, 5},
    {{{122, 139}, {123, 286}}, 2},
};

// The page picture; without it a bare node of the window's size holds the
// lines, so the credits still read.
qe::Node* makePage(qe::Size win) {
    if (qe::Sprite* picture = qe::Sprite::create(screen::kBackground)) return picture;  // the panel
    qe::Node* page = qe::Node::create();
    // Centred anchor plus window size: placed at the window's centre, the node's own coordinates
    // match the window's, so lines positioned from `win` land where they should.
    page->setAnchorPoint({0.5f, 0.5f});
    page->setContentSize(win);
    return page;
}

}  // namespace

qe::Scene* CreditsScene::scene() {
    qe::Scene* scene = qe::Scene::create();
    scene->addChild(node());
    return scene;
}

CreditsScene* CreditsScene::node() { return qe::createAutoreleased(&CreditsScene::init); }

bool CreditsScene::init() {
    if (!qe::Layer::init()) return false;
    qov::tellMenuEvent(qov::MenuEvent::CreditsShown);
    const qe::Size win = qe::Director::inst()->winSize();
    setTouchEnabled(true);
    screen::addBackdrop(this);
    m_pPages.clear();
    for (int i = 0; i < kPageCount; ++i) {
        qe::Node* page = makePage(win);
        qe::log("credits_%d.png", i);
        page->setPosition(win.width * 0.5f, win.height * 0.5f);
        page->setVisible(false);
        addChild(page, 0);
        m_pPages.emplace_back(page);
        const CreditPage& lines = kCreditPages[i];
        for (int l = 0; l < lines.count; ++l) {
            qe::BitmapLabel* label = screen::makeTextLabel(lines.lines[l].textId);
            // Distances count down from the top while y counts up. The row with d = 139 ends 139 -
            // 14 = 125 points below the top edge, the one with d = 302 ends 288 below.
            label->setPosition(win.width * 0.5f, win.height - lines.lines[l].d + kLift);
            label->setScale(kLineScale);
            screen::fitWidth(label, win.width - 2.0f * screen::kMargin);
            label->setColor(lines.lines[l].colour);
            page->addChild(label);
        }
    }
    qe::Sprite* title = screen::addTitle(this);
    screen::slideThen(title, screen::titleRestingPlace(), nullptr);
    m_pPages.front()->setVisible(true);
    m_iPage = 0;
    return true;
}

void CreditsScene::touchesBegan(const qe::TouchSet&) {
    // With six pages, index 5 is the last: a touch there leaves, a touch on index 4 still moves on
    // to 5.
    if (m_iPage >= kPageCount - 1) {
        qe::Director::inst()->replaceScene(MainMenuScene::scene());
        return;
    }
    showPage(m_iPage + 1);
}

void CreditsScene::showPage(int index) {
    // Tested before anything is hidden, so an index such as -1 or 6 leaves the current page on
    // screen instead of a blank one.
    if (index < 0 || index >= static_cast<int>(m_pPages.size())) return;
    for (const qe::RefPtr<qe::Node>& page : m_pPages) page->setVisible(false);
    m_pPages[static_cast<size_t>(index)]->setVisible(true);
    m_iPage = index;
}

bool CreditsScene::keyBackClicked() {
    qe::Director::inst()->replaceScene(MainMenuScene::scene());
    return true;
}

namespace {
const qov::ScreenRegistration kCreditsReg("credits", [] { return static_cast<qe::Node*>(CreditsScene::scene()); });
// The later pages on their own, for screenshots: credits2 to credits6.
qe::Node* creditsAtPage(int index) { return screen::sceneAtPage<CreditsScene>(index); }
// The names count pages from 1 and the indices from 0, so "credits2" opens index 1.
const qov::ScreenRegistration kCredits2Reg("credits2", [] { return creditsAtPage(1); });
const qov::ScreenRegistration kCredits3Reg("credits3", [] { return creditsAtPage(2); });
const qov::ScreenRegistration kCredits4Reg("credits4", [] { return creditsAtPage(3); });
const qov::ScreenRegistration kCredits5Reg("credits5", [] { return creditsAtPage(4); });
const qov::ScreenRegistration kCredits6Reg("credits6", [] { return creditsAtPage(5); });
}  // namespace

}  // namespace qov
