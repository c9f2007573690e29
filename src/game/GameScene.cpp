// Building and tearing down a game.

#include "game/GameScene.h"

#include <box2d/box2d.h>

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
#include "engine/Scene.h"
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
#include "game/GameLabel.h"
#include "game/GameRandom.h"
#include "replay/ReplayRecorder.h"
#include "results/AchievementNotification.h"
#include "results/Achievements.h"
#include "text/GameText.h"

namespace qov {

namespace {

// The pause panel's centre, in the overlay's own points (it covers the view).
constexpr qe::Point kPausePanelCentre{240.0f, 208.0f};

// The sheets and textures the loading screen prepares before a game.
const char* const kSheets[] = {"BlasterSheet.plist", "EnemySheet.plist", "Achievements.plist"};
const char* const kTextures[] = {"fps_images.png",   "TILE_1.png",     "IN_GAME_HUD_EMPTY.png",
                                 "BlasterSheet.png", "EnemySheet.png", "Achievements.png",
                                 "fire4x4.png"};
const char* const kEffects[] = {
    "Explosion.ogg",          "Zapper_voc.ogg",        "Mox-Zapper_voc.ogg",       "Phaser_voc.ogg",
    "Master-Blaster_voc.ogg", "Ghost_Blaster_voc.ogg", "QOV_blaster_BLAST_v3.ogg", "T1_Explosion.ogg"};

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
    m_sheets.build(this);
    m_pNotification = new AchievementNotification(this, m_sheets.achievements());
    m_achievements.setBanner(m_pNotification);
    m_pTagDisplayCache = std::make_unique<TagDisplayCache>(this);
    m_sPopups.prepare(this, kPopupsAtStart);
    // A blast lasts under a second and smashes come a bar apart: two cover
    // one that overlaps the next.
    m_blasts.build("BeatBlast.plist", 2);
    m_pBackground = new BackgroundScroller(this);
    m_pHud = new Hud(this);

    // The pause overlay is a full-screen gradient: keep it at full depth.
    qe::Texture2D::setDefaultAlphaPixelFormat(qe::PixelFormat::RGBA8888);
    if (qe::Sprite* overlay = qe::Sprite::create("IN_GAME_PAUSE_GRAPHIC.png")) {
        overlay->setPosition(m_winSize.width * 0.5f, m_winSize.height * 0.5f);
        overlay->setOpacity(game::opacityByte(g.kPause_Overlay_Opacity.m_fValue));
        overlay->setVisible(false);
        addChild(overlay, 100);
        m_pause.setOverlay(overlay);
        // The panel over the dim, at its own full strength: it hides the
        // field behind the pause menu as every other panel does.
        if (qe::Sprite* panel = qe::Sprite::create("IN_GAME_PAUSE_PANEL.png")) {
            panel->setPosition(kPausePanelCentre);
            overlay->addChild(panel, 0);
        }
    }
    qe::Texture2D::setDefaultAlphaPixelFormat(qe::PixelFormat::RGBA4444);

    // Walls and counters.
    m_playfield.buildBounds(this);
    m_score = ChainScore();
    m_iLastEffect = 0;
    m_fSinceHit = 1.0f;
    m_powerUps.endBugBlaster();

    // Labels, and the opening hints on.
    buildLabels();

    // Power-up icons and the pause controls.
    buildPowerUpIcons();
    buildPauseControls();

    // The game objects, then the hints that stand beside the Blaster.
    buildGameObjects();
    m_hints.buildDragHints(this, blasterX());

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
    m_labels.showUpgradeCountdown(m_spawner.enemyTemplate().m_uUpgradeCountdown);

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
    GameText* texts = GameText::sharedManager();
    const float w = m_winSize.width;
    const float h = m_winSize.height;
    const std::uint8_t pauseOpacity = game::opacityByte(GameGlobal::inst().kPause_Text_Opacity.m_fValue);

    m_labels.build(this, m_winSize, m_score.score());
    m_hints.build(this, m_winSize);

    qe::BitmapLabel* paused = game::addLabel(this, texts->GetText(TextId::Paused), {w * 0.5f, h - 32.0f}, 101);
    paused->setOpacity(pauseOpacity);
    paused->setScale(1.0f);
    paused->setVisible(false);

    qe::BitmapLabel* pausedBelow =
        game::addLabel(this, texts->GetText(TextId::PausedBelow), {w * 0.5f, h - 64.0f}, 101);
    pausedBelow->setOpacity(pauseOpacity);
    pausedBelow->setScale(0.75f);
    pausedBelow->setVisible(false);
    m_pause.setLabels(paused, pausedBelow);
}

void GameScene::buildPowerUpIcons() { m_powerUps.buildIcons(m_sheets.blaster()); }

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
        qe::BitmapLabel* label = qe::BitmapLabel::create(caption, game::kLabelFont);
        label->setPosition(item->contentSize().width * 0.5f, item->contentSize().height * 0.5f);
        label->setScale(0.7f);
        label->setColor(qe::colors::kBlack);
        item->addChild(label, 1);
        return item;
    };
    qe::MenuItemImage* resume =
        button(texts->GetText(TextId::Resume), {w * 0.5f, 200.0f}, [this](qe::Node* sender) { resumeGame(sender); });
    qe::MenuItemImage* menu = button(texts->GetText(TextId::PauseMainMenu), {w * 0.5f, 140.0f},
                                     [this](qe::Node* sender) { mainMenu(sender); });
    qe::Menu* pauseMenu = qe::Menu::create({resume, menu});
    pauseMenu->setPosition(0.0f, 0.0f);
    pauseMenu->setVisible(false);
    addChild(pauseMenu, 101);
    m_pause.setMenus(pauseButton, pauseMenu);
}

void GameScene::buildGameObjects() {
    m_playfield.buildBlasterAndBall(m_sheets.blaster(), m_pHud);
    const Ball* ball = m_playfield.ball();

    m_pBallEffect = qe::ParticleSystem::create("BallEffectTest.plist");
    if (m_pBallEffect) {
        if (ball->m_pSprite) m_pBallEffect->setPosition(ball->m_pSprite->position());
        addChild(m_pBallEffect, 10);
    }

    m_playfield.buildWeapons(m_sheets.blaster());
    m_powerUps.buildPowerUps(m_playfield.world(), m_sheets.blaster());
}

float GameScene::blasterX() const {
    const Blaster* blaster = m_playfield.blaster();
    return blaster && blaster->m_pSprite ? blaster->m_pSprite->position().x : m_winSize.width * 0.5f;
}

void GameScene::buildEnemies() {
    // The field is topped up as soon as enemies are tagged, and the tagged
    // wait for the smash: long bot games held up to 7.4 fields' worth at
    // once (the Bug Blaster tags fastest). The pool starts with eight, so a
    // game makes no enemy in play; more make it grow.
    constexpr std::size_t kPoolFields = 8;
    const int count = GameGlobal::inst().MaxEnemies.m_iValue;
    const std::size_t pool = kPoolFields * static_cast<std::size_t>(std::max(0, count));
    m_playfield.buildEnemyPool(pool);
    // Every pooled enemy may play its tagged animation at once, beside the
    // popups' and the rest of the scene's actions.
    constexpr std::size_t kOtherActionTargets = 64;
    qe::Director::inst()->actionManager().reserve(pool + kPopupsAtStart + kOtherActionTargets);
    m_spawner.bind(this, m_pTagDisplayCache.get(), &m_music, m_playfield.enemyPool());
    m_spawner.watchField(&m_playfield.enemies());
    m_spawner.reset();
    for (int i = 0; i < count; ++i)
        m_playfield.enemies().insert(
            m_spawner.makeEnemy(m_playfield.world(), m_sheets.enemies(), m_playfield.blaster(), false));
}

void GameScene::respawnEnemies() {
    // Tagged enemies are still in the field's set but no longer count.
    EnemySet& enemies = m_playfield.enemies();
    const int count = GameGlobal::inst().MaxEnemies.m_iValue - static_cast<int>(enemies.size()) +
                      static_cast<int>(m_playfield.tagged().size());
    for (int i = 0; i < count; ++i)
        enemies.insert(m_spawner.spawnEnemy(m_playfield.world(), m_sheets.enemies(), m_playfield.blaster(),
                                            m_score.score(), static_cast<unsigned int>(std::max(0, m_score.chain()))));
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
    m_popupStack.clear();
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

}  // namespace qov
