#include "frontend/LoadingScene.h"

#include "engine/AudioPlayer.h"
#include "engine/BitmapLabel.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "entities/PowerUpKinds.h"
#include "frontend/ScreenFlow.h"
#include "frontend/ScreenParts.h"

namespace qov {

namespace {

constexpr TextId kLoadingText = TextId::Loading;
constexpr const char* kBackdropTexture = "TILE_1.png";
// The label's centre: its descenders stay 16 points above the bottom edge.
constexpr float kLabelY = 32.0f;

// Plain pictures: no sheet description is looked for beside them.
constexpr const char* kNotSheets[] = {"fps_images.plist", "TILE_1.plist", "IN_GAME_HUD_EMPTY.plist", "fire4x4.plist"};

bool isExcludedSheet(const std::string& sheet) {
    for (const char* name : kNotSheets)
        if (sheet == name) return true;
    return false;
}

}  // namespace

const std::vector<std::string>& LoadingScene::textureNames() {
    static const std::vector<std::string> s_names = {
        "fps_images.png", "TILE_1.png",       "IN_GAME_HUD_EMPTY.png", "BlasterSheet.png",
        "EnemySheet.png", "Achievements.png", "fire4x4.png",
    };
    return s_names;
}

const std::vector<std::string>& LoadingScene::soundNames() {
    // The power-ups' voices between the first explosion and the blast.
    static const std::vector<std::string> s_names = [] {
        std::vector<std::string> names = {"Explosion.ogg"};
        for (const PowerUpKind& kind : kPowerUpKinds) names.emplace_back(kind.voice);
        names.emplace_back("QOV_blaster_BLAST_v3.ogg");
        names.emplace_back("T1_Explosion.ogg");
        return names;
    }();
    return s_names;
}

std::string LoadingScene::sheetNameFor(const std::string& textureName) {
    // The last dot, not counting a leading one.
    const size_t dot = textureName.find_last_of('.');
    const std::string stem = (dot == std::string::npos || dot == 0) ? std::string() : textureName.substr(0, dot);
    return stem + ".plist";
}

qe::Scene* LoadingScene::scene() {
    qe::Scene* scene = qe::Scene::create();
    scene->addChild(node());
    return scene;
}

LoadingScene* LoadingScene::node() { return qe::createAutoreleased(&LoadingScene::init); }

bool LoadingScene::init() {
    if (!qe::Layer::init()) return false;
    const qe::Size win = qe::Director::inst()->winSize();
    if (qe::Sprite* picture = qe::Sprite::create("LOADING_SCREEN.png")) {
        picture->setPosition(win.width * 0.5f, win.height * 0.5f);
        addChild(picture, 0);
    }
    // In the bottom right corner, keeping the screen's margin from both edges.
    qe::BitmapLabel* label = screen::makeTextLabel(kLoadingText);
    label->setPosition(win.width - screen::kMargin - label->contentSize().width * 0.5f, kLabelY);
    addChild(label);
    m_pImageNames = textureNames();
    m_iLoadIndex = 0;
    return true;
}

void LoadingScene::onEnter() {
    qe::Layer::onEnter();
    if (m_bStarted) return;
    m_bStarted = true;
    loadNextImage();
}

void LoadingScene::cleanup() {
    m_pImageNames.clear();
    qe::Layer::cleanup();
}

void LoadingScene::loadNextImage() {
    if (m_iLoadIndex >= static_cast<int>(m_pImageNames.size())) return;
    // The cache keeps this layer alive until it calls back.
    qe::TextureCache::inst()->addImageAsync(m_pImageNames[static_cast<size_t>(m_iLoadIndex)], this,
                                            [this](qe::Texture2D* texture) { imageDidLoad(texture); });
}

void LoadingScene::imageDidLoad(qe::Texture2D*) {
    if (m_iLoadIndex >= static_cast<int>(m_pImageNames.size())) return;
    const std::string sheet = sheetNameFor(m_pImageNames[static_cast<size_t>(m_iLoadIndex)]);
    // A missing description is skipped quietly; the game then lacks its frames.
    if (!isExcludedSheet(sheet) && qe::Resources::inst().exists(sheet))
        qe::SpriteFrameCache::inst()->addSpriteFramesWithFile(sheet);
    // The drifting tiles join the screen once their own load is in, so the
    // loads still go strictly one after another.
    if (m_pImageNames[static_cast<size_t>(m_iLoadIndex)] == kBackdropTexture) screen::addBackdrop(this);
    ++m_iLoadIndex;
    if (m_iLoadIndex == static_cast<int>(m_pImageNames.size()))
        loadSounds();
    else
        loadNextImage();
}

void LoadingScene::loadSounds() {
    // The large and dark faces now, not at the first SMASH! of the game.
    qe::BitmapLabel::preloadFaces(screen::kLabelFont);
    qe::AudioPlayer* audio = qe::AudioPlayer::inst();
    for (const std::string& sound : soundNames()) {
        qe::log("Preloading %s", sound.c_str());
        audio->preloadEffect(sound);
    }
    qov::showScreen("game");
}

namespace {
const qov::ScreenRegistration kLoadingReg("loading", [] { return static_cast<qe::Node*>(LoadingScene::scene()); });
}  // namespace

}  // namespace qov
