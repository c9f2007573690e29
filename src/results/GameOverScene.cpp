/*
 * Records a finished game's score, posts it and reports progress, then builds the labels and
 * buttons that show the result. scene() makes the layer through node() and init(), and
 * updateScore() then relies on the window size init() stored. It places the moving parts outside
 * the window and starts the first slide; from there the end of one slide calls the next MoveDone
 * method: title, tags, chain, score, then the three buttons together. The last step also counts
 * down to the rating prompt and stores its counters.
 */
#include "results/GameOverScene.h"
#include "replay/ReplayPlayer.h"

#include <cstdio>

#include "bridge/QOVOpenFeint.h"
#include "config/GameGlobal.h"
#include "config/Highscores.h"
#include "config/SettingsKeys.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/StoredSettings.h"
#include "frontend/ScreenFlow.h"
#include "frontend/ScreenParts.h"
#include "results/Achievements.h"
#include "results/ScoreText.h"
#include "text/GameText.h"

namespace qov {

namespace {

constexpr const char* kBackgroundImage = "GAME_OVER_SCREEN_1_1.png";
constexpr float kCaptionScale = 0.7f;
// The title stands out large, in the warning red, over the result lines.
constexpr float kTitleScale = 1.5f;
constexpr qe::Color3B kTitleColour{255, 48, 48};
// Three buttons side by side keep the screen's margin: a little smaller
// than elsewhere, and 148 points apart rather than 160.
constexpr float kButtonScale = 0.9f;
constexpr float kButtonSpacing = 148.0f;
// The leaderboard's progress achievements, scaled from the final score.
constexpr double kProgressDivisor = 10000000000.0;

// Text ids.
constexpr TextId kTitleText = TextId::GameOver;
constexpr TextId kTagsText = TextId::GameOverTags;
constexpr TextId kChainText = TextId::GameOverBestChain;
constexpr TextId kScoreText = TextId::GameOverScore;
constexpr TextId kNewHighText = TextId::NewHighScore;
constexpr TextId kQuitText = TextId::GameOverMainMenu;
constexpr TextId kRetryText = TextId::PlayAgain;
constexpr TextId kPostText = TextId::PostScore;

// The label is not added to anything here, so the caller can still scale, fit or hide it before
// addChild.
qe::BitmapLabel* makeLabel(const char* text, qe::Point position, qe::Color3B colour) {
    qe::BitmapLabel* label = qe::BitmapLabel::create(text, screen::kLabelFont);
    label->setPosition(position);
    label->setColor(colour);
    return label;
}

void reportProgress(const char* name, double percent) {
    qe::log("percentInc: %f", percent);
    Achievements::inst().UpdateByPercent(name, percent);
}

}  // namespace

qe::Scene* GameOverScene::scene(unsigned long long score, unsigned long tags, unsigned int chain) {
    qe::Scene* scene = qe::Scene::create();
    // When node() gives null, the scene is returned without a layer.
    if (GameOverScene* layer = node()) {
        layer->updateScore(score, tags, chain);
        scene->addChild(layer);
    }
    return scene;
}

GameOverScene* GameOverScene::node() { return qe::createAutoreleased(&GameOverScene::init); }

bool GameOverScene::init() {
    if (!qe::Layer::init()) return false;
    m_sWinSize = qe::Director::inst()->winSize();
    setTouchEnabled(true);
    screen::addBackground(this, kBackgroundImage);
    return true;
}

// Meant to run once per layer, after init(): each run records and posts the score again and adds a
// new set of labels and buttons.
void GameOverScene::updateScore(unsigned long long score, unsigned long tags, unsigned int chain) {
    const float w = m_sWinSize.width;
    const float h = m_sWinSize.height;
    m_ullScore = score;
    // Narrowed to unsigned int to match the %u that prints it below.
    m_uTags = static_cast<unsigned int>(tags);
    m_uChain = chain;

    // Stays false for a score of 0 and for a playback, so neither builds the new-high label.
    bool entered = false;
    // A game played back was scored when it was played.
    if (score != 0 && !replay::ReplayPlayer::playingBack()) {
        entered = Highscores::inst().addScore(score);
        // The largest 64-bit score has 20 digits, so 24 bytes hold it with its terminator.
        char digits[24];
        std::snprintf(digits, sizeof digits, "%llu", score);
        qe::log("Posting OpenFeint Score: %s", digits);
        QOVOpenFeint::sharedEngine()->postScore(digits);
        // The one-argument Unlock is the form for use outside play: it is sent after every scored
        // game while logged in and shows no banner.
        Achievements::inst().Unlock("Set a Score");
        qe::log("Score: %llu", score);
        double percent = static_cast<double>(score) / kProgressDivisor;
        reportProgress("Collect 20 trill", percent);
        percent = percent / 10.0;
        reportProgress("Collect 40 trill", percent);
        reportProgress("Collect 100 trill", percent / 2.5);
    }
    // Outside the score test, so it also runs after a score of 0 or a playback.
    if (QOVOpenFeint::sharedEngine()->isUserLoggedIn()) Achievements::inst().SubmitQueue();

    const GameText* texts = GameText::sharedManager();
    char line[160];
    // Starts 80 points above the window's top edge; the three result lines start below the bottom
    // edge, at negative heights.
    m_pTitleLabel = makeLabel(texts->GetText(kTitleText), {w * 0.5f, h + 80.0f}, kTitleColour);
    // The scale is set before fitWidth, because setting it afterwards would replace any scale the
    // fit had chosen.
    m_pTitleLabel->setScale(kTitleScale);
    screen::fitWidth(m_pTitleLabel, w - 2.0f * screen::kMargin);
    addChild(m_pTitleLabel);

    std::snprintf(line, sizeof line, "%s %u", texts->GetText(kTagsText), m_uTags);
    m_pTagsLabel = makeLabel(line, {w * 0.5f, -120.0f}, screen::kPanelText);
    addChild(m_pTagsLabel);

    std::snprintf(line, sizeof line, "%s %u", texts->GetText(kChainText), m_uChain);
    m_pChainLabel = makeLabel(line, {w * 0.5f, -160.0f}, screen::kPanelText);
    addChild(m_pChainLabel);

    std::snprintf(line, sizeof line, "%s %s", texts->GetText(kScoreText), scoreWithCommas(score).c_str());
    m_pScoreLabel = makeLabel(line, {w * 0.5f, -200.0f}, screen::kPanelText);
    // A score can run to 20 digits plus separators, so this line is fitted to the window while the
    // two counts are not.
    screen::fitWidth(m_pScoreLabel, w - 2.0f * screen::kMargin);
    addChild(m_pScoreLabel);

    if (entered) {
        // Placed at once where it will be seen, between the score line and the buttons, but hidden
        // until scoreTextMoveDone() shows it.
        m_pNewHighLabel = makeLabel(texts->GetText(kNewHighText), {w * 0.5f, h - 240.0f}, screen::kOrange);
        m_pNewHighLabel->setVisible(false);
        addChild(m_pNewHighLabel);
    }

    m_pPostButton = screen::makeCaptionButton(
        kPostText, kCaptionScale, [this](qe::Node* s) { onFBPost(s); }, &m_pPostLabel);
    m_pQuitButton = screen::makeCaptionButton(
        kQuitText, kCaptionScale, [this](qe::Node* s) { onQuitPressed(s); }, &m_pQuitLabel);
    m_pRetryButton = screen::makeCaptionButton(
        kRetryText, kCaptionScale, [this](qe::Node* s) { onRetryPressed(s); }, &m_pRetryLabel);
    for (qe::MenuItemImage* button : {m_pPostButton, m_pQuitButton, m_pRetryButton})
        if (button) button->setScale(kButtonScale);
    // The buttons wait outside three different edges: post on the left, quit on the right, retry
    // below. They meet in one row at h - 280.
    if (m_pPostButton) m_pPostButton->setPosition(-80.0f, h - 280.0f);
    if (m_pQuitButton) m_pQuitButton->setPosition(w + 80.0f, h - 280.0f);
    if (m_pRetryButton) m_pRetryButton->setPosition(w * 0.5f, -280.0f);
    qe::Menu* menu = qe::Menu::create({m_pPostButton, m_pRetryButton, m_pQuitButton});
    // With the menu at the origin, the button positions are plain window coordinates.
    menu->setPosition(0, 0);
    addChild(menu);

    // Started last, because the steps that follow use the labels and buttons made above.
    screen::slideThen(m_pTitleLabel, {w * 0.5f, h - 80.0f}, [this] { gameoverMoveDone(); });
    screen::playSlideSound();
}

// The title has arrived; the tags line rises to 120 points below the top edge.
void GameOverScene::gameoverMoveDone() {
    screen::slideThen(m_pTagsLabel, {m_sWinSize.width * 0.5f, m_sWinSize.height - 120.0f},
                      [this] { killTextMoveDone(); });
    screen::playSlideSound();
}

// The tags line has arrived; the chain line rises to 40 points below it.
void GameOverScene::killTextMoveDone() {
    screen::slideThen(m_pChainLabel, {m_sWinSize.width * 0.5f, m_sWinSize.height - 160.0f},
                      [this] { tagTextMoveDone(); });
    screen::playSlideSound();
}

// The chain line has arrived; the score line follows, another 40 points down.
void GameOverScene::tagTextMoveDone() {
    screen::slideThen(m_pScoreLabel, {m_sWinSize.width * 0.5f, m_sWinSize.height - 200.0f},
                      [this] { scoreTextMoveDone(); });
    screen::playSlideSound();
}

void GameOverScene::scoreTextMoveDone() {
    const float w = m_sWinSize.width;
    const float y = m_sWinSize.height - 280.0f;
    // Null when the score did not enter the table.
    if (m_pNewHighLabel) m_pNewHighLabel->setVisible(true);
    // On a window 480 points wide the centres end at 92, 240 and 388. No step follows, so there is
    // no callback.
    screen::slideThen(m_pPostButton, {w * 0.5f - kButtonSpacing, y}, nullptr);
    screen::slideThen(m_pRetryButton, {w * 0.5f, y}, nullptr);
    screen::slideThen(m_pQuitButton, {w * 0.5f + kButtonSpacing, y}, nullptr);
    screen::playSlideSound();

    // Counts down the games until the rating prompt; the prompt itself is
    // not part of this game.
    GameGlobal& global = GameGlobal::inst();
    // A count of 3 becomes 2 and is stored at once; at 0 it stays there. A player who has rated,
    // or declined five times, is no longer counted down.
    if (!global.Rated_Game.m_bValue && global.Rate_Denied_Count.m_iValue < 5 &&
        global.Plays_Until_Rate_Ask.m_iValue != 0) {
        --global.Plays_Until_Rate_Ask.m_iValue;
        syncDefaults();
    }
}

void GameOverScene::onFBPost(qe::Node*) {
    Achievements::inst().Unlock("Post a Score");
    char text[96];
    // The sentence takes at most 44 characters with a 20-digit score, well within the buffer.
    std::snprintf(text, sizeof text, "just scored %llu on Quovana!", m_ullScore);
    QOVOpenFeint::sharedEngine()->postFacebook(text);
}

void GameOverScene::onQuitPressed(qe::Node*) { gotoHighscores(); }

void GameOverScene::onRetryPressed(qe::Node*) { qov::showScreen("loading"); }

bool GameOverScene::keyBackClicked() {
    // onQuitPressed() ignores its sender, so null will do.
    onQuitPressed(nullptr);
    return true;
}

void GameOverScene::gotoHighscores() { qov::showScreen("menu"); }

// Writes all three values together, though the countdown changes just one of them. The rated flag
// is stored as one of two fixed strings, the counts as integers.
void GameOverScene::syncDefaults() {
    const GameGlobal& global = GameGlobal::inst();
    qe::StoredSettings* store = qe::StoredSettings::inst();
    store->setStringForKey(kKeyRated, global.Rated_Game.m_bValue ? kRatedTrue : kRatedFalse);
    store->setIntegerForKey(kKeyPlaysUntilAsk, global.Plays_Until_Rate_Ask.m_iValue);
    store->setIntegerForKey(kKeyRateDeclined, global.Rate_Denied_Count.m_iValue);
}

namespace {
// The finished game's figures; on its own, sample figures, enough to show
// every line with its commas.
const qov::ScreenRegistration kGameOverReg("gameover", [](const qov::ScreenArgs& args) {
    if (args.onItsOwn) return static_cast<qe::Node*>(GameOverScene::scene(1234567ULL, 321, 42));
    return static_cast<qe::Node*>(GameOverScene::scene(args.score, args.tags, args.chain));
});
}  // namespace

}  // namespace qov
