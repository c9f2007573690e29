#include "results/HighscoresScene.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "config/Highscores.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "frontend/ScreenFlow.h"
#include "frontend/ScreenParts.h"
#include "replay/ReplayPlayer.h"
#include "replay/ReplayStore.h"
#include "results/ScoreText.h"

namespace qov {

namespace {
constexpr TextId kHintText = TextId::TapToContinue;
constexpr TextId kTitleText = TextId::HighScores;
constexpr qe::Color3B kTitleColour{255, 0, 0};
constexpr float kHighlightScale = 1.1f;
constexpr const char* kEmptyRow = "\xE2\x80\x94";  // U+2014, an em dash
// The title stands out large (drawn from the font's large face).
constexpr float kTitleScale = 1.3f;
// The replay mark: a button like the others, right of the score, with a
// play sign for its caption; its pill (32 of the picture's 40 points) is
// 24 points high, a target a finger can hit.
constexpr float kMarkScale = 0.75f;
constexpr float kMarkOffset = 160.0f;  // points right of the row's centre
constexpr float kCaptionScale = 0.7f;  // as every button's caption
constexpr const char* kReplaySign = "ReplaySign.png";
}  // namespace

qe::Scene* HighscoresScene::scene(unsigned long long latest) {
    qe::Scene* scene = qe::Scene::create();
    if (HighscoresScene* layer = node()) {
        layer->latestScore(latest);
        scene->addChild(layer);
    }
    return scene;
}

HighscoresScene* HighscoresScene::node() { return qe::createAutoreleased(&HighscoresScene::init); }

bool HighscoresScene::init() {
    if (!qe::Layer::init()) return false;
    const qe::Size win = qe::Director::inst()->winSize();
    setTouchEnabled(true);
    screen::addBackground(this);
    qe::BitmapLabel* hint = screen::makeTextLabel(kHintText);
    hint->setPosition(win.width * 0.5f, 40.0f);
    hint->setColor(screen::kPanelHint);
    screen::fitWidth(hint, win.width - 2.0f * screen::kMargin);
    addChild(hint);
    qe::BitmapLabel* title = screen::makeTextLabel(kTitleText);
    title->setPosition(win.width * 0.5f, win.height - 40.0f);
    title->setColor(kTitleColour);
    title->setScale(kTitleScale);
    screen::fitWidth(title, win.width - 2.0f * screen::kMargin);
    addChild(title);
    return true;
}

void HighscoresScene::latestScore(unsigned long long latest) {
    const qe::Size win = qe::Director::inst()->winSize();
    bool highlighted = false;
    int position = 1;
    std::vector<qe::MenuItem*> marks;
    // Each stored replay this build can play back marks one row with its
    // score (the games of another physics build keep their scores, unmarked).
    std::vector<replay::StoredReplay> replays = replay::storedReplays();
    std::erase_if(replays, [](const replay::StoredReplay& r) { return !replay::playableHere(r.path); });
    std::vector<qe::BitmapLabel*> rows;
    for (unsigned long long score : Highscores::inst().m_lScores) {
        char number[16];
        std::snprintf(number, sizeof number, "%d. ", position);
        char text[64];
        // A place no game has taken yet shows a dash, not a score of 0.
        std::snprintf(text, sizeof text, "%s%s", number, score == 0 ? kEmptyRow : scoreWithCommas(score).c_str());
        qe::BitmapLabel* row = qe::BitmapLabel::create(text, screen::kLabelFont);
        row->setPosition(win.width * 0.5f, win.height - 40.0f * static_cast<float>(position + 1));
        // An empty place reads as one: in the hint's dimmer colour.
        row->setColor(score == 0 ? screen::kPanelHint : screen::kPanelText);
        // Only the first row equal to the latest score stands out.
        if (latest != 0 && score == latest && !highlighted) {
            row->setScale(kHighlightScale);
            row->setColor(screen::kOrange);
            highlighted = true;
        }
        addChild(row);
        rows.push_back(row);
        for (auto it = replays.begin(); it != replays.end(); ++it) {
            if (score == 0 || it->score != score) continue;
            if (qe::MenuItem* mark = makeReplayMark(it->path)) {
                mark->setPosition(kMarkOffset, row->position().y - win.height * 0.5f);
                marks.push_back(mark);
            }
            replays.erase(it);
            break;
        }
        ++position;
    }
    if (!marks.empty()) addChild(qe::Menu::create(marks), 5);

    // One left edge for the list, the widest row centred: the places and
    // the scores (monospaced digits) start in one column instead of each
    // row centred on its own.
    float widest = 0.0f;
    for (const qe::BitmapLabel* row : rows) widest = std::max(widest, row->contentSize().width);
    for (qe::BitmapLabel* row : rows) {
        row->setAnchorPoint({0.0f, 0.5f});
        row->setPosition(win.width * 0.5f - widest * 0.5f, row->position().y);
    }
}

qe::MenuItem* HighscoresScene::makeReplayMark(const std::string& path) {
    qe::MenuItemImage* mark = qe::MenuItemImage::create(
        screen::kButtonOff, "Button_On.png", [path](qe::Node*) { replay::ReplayPlayer::requestPlayback(path); });
    if (!mark) return nullptr;
    mark->setScale(kMarkScale);
    const qe::Size size = mark->contentSize();
    // The play sign's picture at its own size in points; a ">" caption
    // without it.
    if (qe::Sprite* sign = qe::Sprite::create(kReplaySign)) {
        sign->setPosition(size.width * 0.5f, size.height * 0.5f);
        sign->setScale(1.0f / kMarkScale);
        mark->addChild(sign);
        return mark;
    }
    qe::BitmapLabel* sign = qe::BitmapLabel::create(">", screen::kLabelFont);
    sign->setPosition(size.width * 0.5f, size.height * 0.5f);
    sign->setScale(kCaptionScale / kMarkScale);
    sign->setColor({0, 0, 0});
    mark->addChild(sign);
    return mark;
}

void HighscoresScene::touchesBegan(const qe::TouchSet&) { qov::showScreen("menu"); }

bool HighscoresScene::keyBackClicked() {
    qov::showScreen("menu");
    return true;
}

namespace {
const qov::ScreenRegistration kHighscoresReg("highscores",
                                             [] { return static_cast<qe::Node*>(HighscoresScene::scene(0)); });
}  // namespace

}  // namespace qov
