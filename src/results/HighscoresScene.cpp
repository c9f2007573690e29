#include "results/HighscoresScene.h"

#include <cstdio>

#include "config/Highscores.h"
#include "engine/Director.h"
#include "frontend/ScreenFlow.h"
#include "frontend/ScreenParts.h"
#include "results/ScoreText.h"

namespace {
constexpr int kHintText = 9;
constexpr int kTitleText = 3;
constexpr qe::Color3B kTitleColour{255, 0, 0};
constexpr float kHighlightScale = 1.1f;
// The title stands out large (drawn from the font's large face).
constexpr float kTitleScale = 1.3f;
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
    for (unsigned long long score : Highscores::inst().m_lScores) {
        char number[16];
        std::snprintf(number, sizeof number, "%d. ", position);
        char text[64];
        std::snprintf(text, sizeof text, "%s%s", number, scoreWithCommas(score).c_str());
        qe::BitmapLabel* row = qe::BitmapLabel::create(text, screen::kLabelFont);
        row->setPosition(win.width * 0.5f, win.height - 40.0f * static_cast<float>(position + 1));
        row->setColor(screen::kPanelText);
        // Only the first row equal to the latest score stands out.
        if (latest != 0 && score == latest && !highlighted) {
            row->setScale(kHighlightScale);
            row->setColor(screen::kOrange);
            highlighted = true;
        }
        addChild(row);
        ++position;
    }
}

void HighscoresScene::touchesBegan(const qe::TouchSet&) {
    qov::showScreen("menu");
}

bool HighscoresScene::keyBackClicked() {
    qov::showScreen("menu");
    return true;
}

namespace {
const qov::ScreenRegistration kHighscoresReg("highscores",
                                            [] { return static_cast<qe::Node*>(HighscoresScene::scene(0)); });
}  // namespace
