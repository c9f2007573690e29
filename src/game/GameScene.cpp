// Building and tearing down a game.

#include "game/GameScene.h"

#include <box2d/box2d.h>

#include <cstdio>

#include "bridge/QOVAudioEngine.h"
#include "config/GameGlobal.h"
#include "config/SettingsKeys.h"
#include "enemies/Enemy.h"
#include "engine/Actions.h"
#include "engine/Animation.h"
#include "engine/AudioPlayer.h"
#include "engine/BitmapLabel.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/StoredSettings.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "entities/BackgroundScroller.h"
#include "entities/Ball.h"
#include "entities/BallManager.h"
#include "entities/Blaster.h"
#include "entities/Hud.h"
#include "entities/LaserManager.h"
#include "entities/PowerUp.h"
#include "entities/Projectile.h"
#include "entities/TagDisplayCache.h"
#include "entities/TextPopup.h"
#include "entities/WorldBounds.h"
#include "frontend/ScreenFlow.h"
#include "game/ContactListener.h"
#include "game/GameRandom.h"
#include "results/AchievementNotification.h"
#include "results/Achievements.h"
#include "replay/ReplayRecorder.h"
#include "results/ScoreText.h"
#include "text/GameText.h"

namespace {

const char* const kFont = "MoxaOnePage.fnt";

// The sheets and textures the loading screen prepares before a game.
const char* const kSheets[] = {"BlasterSheet.plist", "EnemySheet.plist", "Achievements.plist"};
const char* const kTextures[] = {"fps_images.png",   "TILE_1.png",       "IN_GAME_HUD_EMPTY.png", "BlasterSheet.png",
                                 "EnemySheet.png",   "Achievements.png", "fire4x4.png"};
const char* const kEffects[] = {"Explosion.ogg",          "Zapper_voc.ogg",           "Mox-Zapper_voc.ogg",
                                "Phaser_voc.ogg",         "Master-Blaster_voc.ogg",   "Ghost_Blaster_voc.ogg",
                                "QOV_blaster_BLAST_v3.ogg", "T1_Explosion.ogg"};

qe::BitmapLabel* addLabel(qe::Node* parent, const std::string& text, qe::Point at, int z) {
    qe::BitmapLabel* label = qe::BitmapLabel::create(text, kFont);
    label->setPosition(at);
    parent->addChild(label, z);
    return label;
}

// A language text that asks for the score ("%llu") gets it; any other text
// is shown as it stands. Texts come from files, so they are never formats.
// HUD texts keep this far from the window's edges (points).
constexpr float kHudMargin = 16.0f;

// A hint of the bottom left corner: at most 0.75 of its size, and no wider
// than the corner between the margin and x = 104.
void fitHint(qe::BitmapLabel* label) {
    constexpr float kScale = 0.75f;
    constexpr float kWidth = 88.0f;
    const float width = label->contentSize().width;
    label->setScale(width * kScale > kWidth ? kWidth / width : kScale);
}

std::string fillScore(const char* text, unsigned long long score) {
    std::string out = text;
    const std::size_t at = out.find("%llu");
    if (at != std::string::npos) {
        char digits[32];
        std::snprintf(digits, sizeof digits, "%llu", score);
        out.replace(at, 4, digits);
    }
    return out;
}

std::uint8_t toByte(int value) { return static_cast<std::uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value)); }
std::uint8_t toByte(float value) { return toByte(static_cast<int>(value)); }

const qov::ScreenRegistration kGameSceneRegistration("game", [](const qov::ScreenArgs& args) {
    // The loading screen has loaded the art when the flow opens the game.
    if (args.onItsOwn) GameScene::prepareAssets();
    return static_cast<qe::Node*>(GameScene::scene());
});
// A game paused a moment after it starts, for screenshots of the pause screen.
const qov::ScreenRegistration kPausedGameRegistration("pause", [] {
    GameScene::prepareAssets();
    qe::Scene* scene = GameScene::scene();
    if (auto* game = dynamic_cast<GameScene*>(scene->children().front().get()))
        game->runAction(qe::Sequence::create(
            {qe::DelayTime::create(0.2f), qe::CallFunc::create([game] { game->setInPause(true); })}));
    return static_cast<qe::Node*>(scene);
});

}  // namespace

float GameScene::s_fLastTouchTime = 0.0f;
GameScene* GameScene::s_pLiveScene = nullptr;

// --- Making a game

qe::Scene* GameScene::scene() {
    qe::Scene* scene = qe::Scene::create();
    scene->addChild(GameScene::node());
    return scene;
}

GameScene* GameScene::node() {
    auto* layer = new GameScene();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

GameScene::GameScene() = default;

void GameScene::prepareAssets() {
    qe::TextureCache* textures = qe::TextureCache::inst();
    for (const char* name : kTextures) textures->addImage(name);
    qe::SpriteFrameCache* frames = qe::SpriteFrameCache::inst();
    for (const char* sheet : kSheets) frames->addSpriteFramesWithFile(sheet);
    GameText* text = GameText::sharedManager();
    if (text->GetCount() == 0) text->readLanguageFile("GameText_en.txt");
    // The language screen fills the achievements; a game started without it
    // fills them here, in the language now loaded.
    Achievements& achievements = Achievements::inst();
    if (achievements.FindAchievement("Score Million") < 0) achievements.Initialise();
    qe::AudioPlayer* audio = qe::AudioPlayer::inst();
    for (const char* effect : kEffects) audio->preloadEffect(effect);
}

void GameScene::setSeedOverride(long seed) { game::setSeedOverride(seed); }
void GameScene::clearSeedOverride() { game::clearSeedOverride(); }
void GameScene::setFirstTrack(int track) { MusicSequencer::setFirstTrack(track); }

bool GameScene::init() {
    GameGlobal& g = GameGlobal::inst();

    // The layer; this counts as having played once.
    qe::Layer::init();
    m_pause.setPaused(false);
    qe::StoredSettings::inst()->setBoolForKey(kKeyPlayedOnce, true);
    g.Played_Tutorial.m_bValue = true;

    // Window, random generator, touches.
    m_winSize = qe::Director::inst()->winSize();
    game::seedRandom();
    replay::ReplayRecorder::inst().gameStarting(game::lastSeed(), MusicSequencer::firstTrack(), s_fLastTouchTime);
    setTouchEnabled(true);

    // The world has no gravity: everything moves by impulses and joints.
    m_playfield.createWorld();

    // Sheets and the objects that draw into the scene.
    m_pBlasterSheet = qe::SpriteBatch::create("BlasterSheet.png");
    addChild(m_pBlasterSheet, 10);
    m_pEnemySheet = qe::SpriteBatch::create("EnemySheet.png");
    addChild(m_pEnemySheet, 10);
    m_pAchievementSheet = qe::SpriteBatch::create("Achievements.png");
    addChild(m_pAchievementSheet, 100);
    m_pNotification = new AchievementNotification(this, m_pAchievementSheet);
    m_achievements.setBanner(m_pNotification);
    m_pTagDisplayCache = std::make_unique<TagDisplayCache>(this);
    m_pBackground = new BackgroundScroller(this);
    m_pHud = new Hud(this);

    // The pause overlay is a full-screen gradient: keep it at full depth.
    qe::Texture2D::setDefaultAlphaPixelFormat(qe::PixelFormat::RGBA8888);
    if (qe::Sprite* overlay = qe::Sprite::create("IN_GAME_PAUSE_GRAPHIC.png")) {
        overlay->setPosition(m_winSize.width * 0.5f, m_winSize.height * 0.5f);
        overlay->setOpacity(toByte(g.kPause_Overlay_Opacity.m_fValue));
        overlay->setVisible(false);
        addChild(overlay, 100);
        m_pause.setOverlay(overlay);
    }
    qe::Texture2D::setDefaultAlphaPixelFormat(qe::PixelFormat::RGBA4444);

    // Walls and counters.
    m_playfield.buildBounds(this);
    m_score = ChainScore();
    m_iLastEffect = 0;
    m_fSinceHit = 1.0f;
    m_powerUps.endBugBlaster();

    // Labels.
    buildLabels();

    // Opening hints.
    m_bIntro = true;
    m_iIntroFrames = 0;

    // Power-up icons and the pause controls.
    buildPowerUpIcons();
    buildPauseControls();

    // The game objects, then the hints that stand beside the Blaster.
    buildGameObjects();
    buildDragHints();

    // Enemy looks and the enemy template, then a full field.
    buildEnemies();

    // Contacts are recorded from now on.
    m_playfield.listenForContacts();

    // Clocks and the black screen of the final fade.
    m_fRespawnTimer = 0.0f;
    m_fPlayTime = 0.0f;
    m_fade.buildBlackScreen(this, m_winSize);

    // Beat length, music and upgrade state.
    m_music.reset(g.BgAudioBPM.m_fValue);
    m_bGameOver = false;
    char text[32];
    std::snprintf(text, sizeof text, "%u", m_spawner.enemyTemplate().m_uUpgradeCountdown);
    m_pUpgradeLabel->setString(text);

    // The wipe and its sprite for the end of the game.
    buildGameOverPresentation();

    // The game starts when the first layer has been preloaded.
    s_pLiveScene = this;
    QOVAudioEngine* music = QOVAudioEngine::sharedEngine();
    music->registerPreloadCompletionFunc(this, &GameScene::thunk::callback);
    music->preloadQOVMusicAsync(m_music.firstLayerFile().c_str());
    m_music.setBeatClock(m_music.beatLength(), 0.0f);
    m_music.setQuarterBeatTimer(0.0f);
    refreshView();
    return true;
}

void GameScene::buildLabels() {
    GameGlobal& g = GameGlobal::inst();
    GameText* texts = GameText::sharedManager();
    const float w = m_winSize.width;
    const float h = m_winSize.height;
    const std::uint8_t scoreOpacity = toByte(g.ScoreOpacity.m_iValue);
    const std::uint8_t pauseOpacity = toByte(g.kPause_Text_Opacity.m_fValue);
    char text[64];

    m_pBugBlasterLabel = addLabel(this, "0", {w - 40.0f, 100.0f}, 9);
    m_pBugBlasterLabel->setOpacity(scoreOpacity);
    m_pBugBlasterLabel->setVisible(false);

    std::snprintf(text, sizeof text, "%llu", m_score.score());
    m_pScoreLabel = addLabel(this, text, {w * 0.5f, 40.0f}, 9);
    m_pScoreLabel->setOpacity(scoreOpacity);
    m_pScoreLabel->setScale(1.5f);

    // The caption over the tag counter; the language text is shown as it
    // stands (a translated text is never used as a format). Both stand with
    // their right edges 16 points in from the window's, so a long word or a
    // growing count keeps clear of the frame.
    qe::BitmapLabel* caption = addLabel(this, fillScore(texts->GetText(61), m_score.score()), {w - kHudMargin, 64.0f}, 9);
    caption->setAnchorPoint({1.0f, 0.5f});
    caption->setOpacity(scoreOpacity);
    caption->setScale(0.7f);

    m_pBigLabel = addLabel(this, std::string(25, ' '), {w * 0.5f, h * 0.5f + 10.0f}, 9);
    m_pBigLabel->setOpacity(96);
    m_pBigLabel->setScale(5.0f);
    m_pBigLabel->setVisible(false);

    m_pChainLabel = addLabel(this, std::string(5, ' '), {w - 30.0f, h - 15.0f}, 101);
    m_pChainLabel->setOpacity(255);
    m_pChainLabel->setColor(qe::colors::kYellow);
    m_pChainLabel->setScale(1.0f);
    m_pChainLabel->setVisible(false);

    // Two lines in the bottom left corner, small enough to stay apart and
    // 16 points clear of the window's edges.
    m_pHintLabel1 = addLabel(this, texts->GetText(62), {60.0f, 54.0f}, 9);
    m_pHintLabel1->setAnchorPoint({0.5f, 0.5f});
    fitHint(m_pHintLabel1);
    m_pHintLabel1->setOpacity(scoreOpacity);
    m_pHintLabel1->setColor(qe::colors::kRed);

    m_pHintLabel2 = addLabel(this, texts->GetText(89), {60.0f, 34.0f}, 9);
    m_pHintLabel2->setAnchorPoint({0.5f, 0.5f});
    fitHint(m_pHintLabel2);
    m_pHintLabel2->setOpacity(scoreOpacity);
    m_pHintLabel2->setColor(qe::colors::kRed);

    m_pTagTotalLabel = addLabel(this, "0", {w - kHudMargin, 40.0f}, 9);
    m_pTagTotalLabel->setAnchorPoint({1.0f, 0.5f});
    m_pTagTotalLabel->setOpacity(scoreOpacity);

    m_pUpgradeLabel = addLabel(this, "0", {40.0f, 40.0f}, 9);
    m_pUpgradeLabel->setOpacity(scoreOpacity);
    m_pUpgradeLabel->setVisible(false);

    m_pLaunchHint = addLabel(this, texts->GetText(63),
                             {w * 0.5f, g.BlasterElevation.m_fValue + g.BlasterBallOffset.m_fValue + 40.0f}, 10);
    m_pLaunchHint->setScale(0.7f);

    qe::BitmapLabel* paused = addLabel(this, texts->GetText(64), {w * 0.5f, h - 32.0f}, 101);
    paused->setOpacity(pauseOpacity);
    paused->setScale(1.0f);
    paused->setVisible(false);

    qe::BitmapLabel* pausedBelow = addLabel(this, texts->GetText(65), {w * 0.5f, h - 64.0f}, 101);
    pausedBelow->setOpacity(pauseOpacity);
    pausedBelow->setScale(0.75f);
    pausedBelow->setVisible(false);
    m_pause.setLabels(paused, pausedBelow);
}

void GameScene::buildPowerUpIcons() { m_powerUps.buildIcons(m_pBlasterSheet); }

void GameScene::buildPauseControls() {
    GameText* texts = GameText::sharedManager();
    const float w = m_winSize.width;
    const float h = m_winSize.height;

    qe::MenuItemImage* pause =
        qe::MenuItemImage::create("Pause.png", "Pause.png", [this](qe::Node* sender) { pauseGame(sender); });
    if (pause) pause->setPosition(20.0f, h - 20.0f);
    qe::Menu* pauseButton = qe::Menu::create({pause});
    pauseButton->setPosition(0.0f, 0.0f);
    addChild(pauseButton, 99);

    // A button with its caption centred on it.
    auto button = [](const char* caption, qe::Point at, qe::MenuItem::Callback callback) {
        qe::MenuItemImage* item = qe::MenuItemImage::create("Button_Off.png", "Button_On.png", std::move(callback));
        if (!item) return item;
        item->setPosition(at);
        qe::BitmapLabel* label = qe::BitmapLabel::create(caption, kFont);
        label->setPosition(item->contentSize().width * 0.5f, item->contentSize().height * 0.5f);
        label->setScale(0.7f);
        label->setColor(qe::colors::kBlack);
        item->addChild(label, 1);
        return item;
    };
    qe::MenuItemImage* resume =
        button(texts->GetText(86), {w * 0.5f, 200.0f}, [this](qe::Node* sender) { resumeGame(sender); });
    qe::MenuItemImage* menu =
        button(texts->GetText(87), {w * 0.5f, 140.0f}, [this](qe::Node* sender) { mainMenu(sender); });
    qe::Menu* pauseMenu = qe::Menu::create({resume, menu});
    pauseMenu->setPosition(0.0f, 0.0f);
    pauseMenu->setVisible(false);
    addChild(pauseMenu, 101);
    m_pause.setMenus(pauseButton, pauseMenu);
}

void GameScene::buildGameObjects() {
    m_playfield.buildBlasterAndBall(m_pBlasterSheet, m_pHud);
    const Ball* ball = m_playfield.ball();

    m_pBallEffect = qe::ParticleSystem::create("BallEffectTest.plist");
    if (m_pBallEffect) {
        if (ball->m_pSprite) m_pBallEffect->setPosition(ball->m_pSprite->position());
        addChild(m_pBallEffect, 10);
    }

    m_playfield.buildWeapons(m_pBlasterSheet);
    m_powerUps.buildPowerUps(m_playfield.world(), m_pBlasterSheet);
}

void GameScene::buildDragHints() {
    GameGlobal& g = GameGlobal::inst();
    GameText* texts = GameText::sharedManager();
    const Blaster* blaster = m_playfield.blaster();
    const float x = blaster->m_pSprite ? blaster->m_pSprite->position().x : m_winSize.width * 0.5f;
    const float y = g.BlasterElevation.m_fValue;
    m_pDragHintLeft = addLabel(this, texts->GetText(66), {x - 64.0f, y}, 10);
    m_pDragHintLeft->setScale(0.7f);
    m_pDragHintRight = addLabel(this, texts->GetText(66), {x + 64.0f, y}, 10);
    m_pDragHintRight->setScale(0.7f);
}

void GameScene::buildEnemies() {
    // The pool holds a full field of enemies and as many again tagged and
    // waiting for the smash while the field is topped up; more make it grow.
    const int count = GameGlobal::inst().MaxEnemies.m_iValue;
    m_playfield.buildEnemyPool(2 * static_cast<std::size_t>(std::max(0, count)));
    m_spawner.bind(this, m_pTagDisplayCache.get(), &m_music, m_playfield.enemyPool());
    m_spawner.reset();
    for (int i = 0; i < count; ++i)
        m_playfield.enemies().insert(
            m_spawner.makeEnemy(m_playfield.world(), m_pEnemySheet, m_playfield.blaster(), false));
}

void GameScene::respawnEnemies() {
    // Tagged enemies are still in the field's set but no longer count.
    EnemySet& enemies = m_playfield.enemies();
    const int count = GameGlobal::inst().MaxEnemies.m_iValue - static_cast<int>(enemies.size()) +
                      static_cast<int>(m_playfield.tagged().size());
    for (int i = 0; i < count; ++i)
        enemies.insert(m_spawner.spawnEnemy(m_playfield.world(), m_pEnemySheet, m_playfield.blaster(), m_score.score(),
                                            static_cast<unsigned int>(std::max(0, m_score.chain()))));
    m_fRespawnTimer = 0.0f;
}

void GameScene::buildGameOverPresentation() { m_fade.buildWipe(this, m_winSize); }

// --- Tearing down

GameScene::~GameScene() {
    // The play field, the power-ups and the tag popups go with the members,
    // in the order they are declared; what is left has no body in the world.
    delete m_pNotification;
    m_pNotification = nullptr;
    delete m_pHud;
    m_pHud = nullptr;
    delete m_pBackground;
    m_pBackground = nullptr;
    for (TextPopup* popup : m_sPopups) delete popup;
    m_sPopups.clear();
    m_fade.free();

    // A preload report that arrives after the game is gone must not reach it.
    if (s_pLiveScene == this) s_pLiveScene = nullptr;
}

// --- Kept from the sound-thread design

void GameScene::startTimer(qe::Ref*) {}
void GameScene::startSoundThread() {}
void GameScene::waitForSoundThreadToFinish() {}
void GameScene::stopSoundThread() { QOVAudioEngine::sharedEngine()->end(); }
