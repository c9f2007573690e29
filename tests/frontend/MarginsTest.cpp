// Every screen in every language, built on the real assets and settled (its
// slides finished): each visible label and button lies inside the 480 x 320
// view with 16 points to spare (8 for the few things the game places
// closer), inside its screen's panel, captions inside their buttons, and no
// two captions overlap.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "config/GameGlobal.h"
#include "config/Highscores.h"
#include "engine/BitmapLabel.h"
#include "engine/FontAtlas.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/Texture2D.h"
#include "frontend/CreditsScene.h"
#include "frontend/LanguageScene.h"
#include "frontend/LoadingScene.h"
#include "frontend/MainMenuScene.h"
#include "frontend/OptionsScene.h"
#include "frontend/ScreenParts.h"
#include "frontend/ScreenTestKit.h"
#include "frontend/SplashScene.h"
#include "frontend/TutorialScene.h"
#include "game/GameScene.h"
#include "results/AchievementNotification.h"
#include "results/Achievements.h"
#include "results/GameOverScene.h"
#include "results/HighscoresScene.h"
#include "text/GameText.h"

using namespace qov;

namespace {

constexpr float kW = 480.0f;
constexpr float kH = 320.0f;
constexpr float kMargin = 16.0f;
constexpr float kCloseMargin = 8.0f;  // what the game places nearer the edge
// Glyph cells carry the 1.5-point outline beyond the text's own width.
constexpr float kSlack = 1.5f;

struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    bool inside(const Box& o, float margin) const {
        return x0 >= o.x0 + margin - kSlack && y0 >= o.y0 + margin - kSlack && x1 <= o.x1 - margin + kSlack &&
               y1 <= o.y1 - margin + kSlack;
    }
    std::string str() const {
        std::ostringstream out;
        out << "(" << std::lround(x0) << "," << std::lround(y0) << ")-(" << std::lround(x1) << "," << std::lround(y1)
            << ")";
        return out.str();
    }
};

Box worldBox(const qe::Node* node, Box local) {
    const qe::AffineTransform t = node->nodeToWorldTransform();
    const qe::Point corners[] = {t.apply({local.x0, local.y0}), t.apply({local.x1, local.y0}),
                                 t.apply({local.x0, local.y1}), t.apply({local.x1, local.y1})};
    Box out{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const qe::Point& p : corners) {
        out.x0 = std::min(out.x0, p.x);
        out.y0 = std::min(out.y0, p.y);
        out.x1 = std::max(out.x1, p.x);
        out.y1 = std::max(out.y1, p.y);
    }
    return out;
}

// The inked part of a label (its glyph cells), in window points; false for
// a label that draws nothing.
bool labelInk(const qe::BitmapLabel* label, Box& out) {
    const qe::FontAtlas* font = qe::FontAtlas::get(label->fontFile());
    if (!font) return false;
    std::vector<qe::GlyphQuad> quads;
    font->layout(label->string(), quads);
    if (quads.empty()) return false;
    const float height = label->contentSize().height;
    Box local{1e9f, 1e9f, -1e9f, -1e9f};
    for (const qe::GlyphQuad& q : quads) {
        local.x0 = std::min(local.x0, q.dstX / qe::kContentScale);
        local.x1 = std::max(local.x1, (q.dstX + q.srcWidth) / qe::kContentScale);
        local.y0 = std::min(local.y0, height - (q.dstY + q.srcHeight) / qe::kContentScale);
        local.y1 = std::max(local.y1, height - q.dstY / qe::kContentScale);
    }
    out = worldBox(label, local);
    return true;
}

struct Item {
    std::string what;  // for the report
    Box box;
    const qe::Node* node;
    const qe::MenuItem* button;  // the button a caption sits on, if any
    bool isLabel;
};

// Visible labels and buttons under `node`, as drawn.
void collect(const qe::Node* node, const qe::MenuItem* button, std::vector<Item>& out) {
    if (!node->isVisible()) return;
    const Box view{0, 0, kW, kH};
    if (const auto* label = dynamic_cast<const qe::BitmapLabel*>(node)) {
        Box ink;
        // Off the window altogether: waiting to slide in (the banner).
        if (label->opacity() > 0 && labelInk(label, ink) && ink.overlaps(view))
            out.push_back({"label \"" + label->string() + "\"", ink, node, button, true});
    } else if (const auto* item = dynamic_cast<const qe::MenuItemImage*>(node)) {
        const qe::Size size = item->contentSize();
        const Box box = worldBox(item, {0, 0, size.width, size.height});
        if (box.overlaps(view)) out.push_back({"button", box, node, nullptr, false});
        button = item;
    }
    for (const auto& child : node->children()) collect(child.get(), button, out);
}

bool isUnder(const qe::Node* node, const qe::Node* ancestor) {
    for (; node; node = node->parent())
        if (node == ancestor) return true;
    return false;
}

// How one screen is made and looked at.
struct Screen {
    const char* name;
    std::function<qe::Node*()> make;  // a scene
    float settle;                     // seconds to run before looking (slides); < 0: not run at all
    Box panel{0, 0, kW, kH};          // where its labels and buttons must stay
    // Things placed nearer the edge on purpose (kCloseMargin applies).
    std::function<bool(const qe::Node* scene, const qe::Node*)> close = nullptr;
    // Only these are looked at (the rest lies under an overlay); all when null.
    std::function<bool(const qe::Node* scene, const qe::Node*)> only = nullptr;
    std::function<void(qe::Node* scene)> after = nullptr;  // once settled
};

GameScene* gameIn(const qe::Node* scene) {
    for (const auto& child : scene->children())
        if (auto* game = dynamic_cast<GameScene*>(child.get())) return game;
    return nullptr;
}

bool isPauseButton(const qe::Node* scene, const qe::Node* node) {
    const GameScene* game = gameIn(scene);
    return game && game->pause().button() && isUnder(node, game->pause().button());
}

// The front end's panel, as the art draws it.
Box toBox(const qe::Rect& r) { return {r.minX(), r.origin.y, r.origin.x + r.size.width, r.origin.y + r.size.height}; }
const Box kFrontPanel = toBox(screen::kPanel);

template <typename T>
qe::Node* inScene(T* layer) {
    qe::Scene* scene = qe::Scene::create();
    scene->addChild(layer);
    return scene;
}

const std::vector<Screen>& screens() {
    static const std::vector<Screen> s_screens = [] {
        std::vector<Screen> list;
        list.push_back({"splash", [] { return static_cast<qe::Node*>(SplashScene::scene()); }, 0.0f});
        list.push_back({"language", [] { return inScene(LanguageScene::node()); }, 0.0f, kFrontPanel});
        // Looked at as made: it hands over to the game as soon as it runs.
        list.push_back({"loading", [] { return inScene(LoadingScene::node()); }, -1.0f, kFrontPanel});
        list.push_back({"menu", [] { return static_cast<qe::Node*>(MainMenuScene::scene()); }, 2.5f, kFrontPanel});
        list.push_back({"options", [] { return static_cast<qe::Node*>(OptionsScene::scene()); }, 2.0f, kFrontPanel});
        for (int page = 0; page < 3; ++page)
            list.push_back({page == 0   ? "tutorial1"
                            : page == 1 ? "tutorial2"
                                        : "tutorial3",
                            [page] { return static_cast<qe::Node*>(screen::sceneAtPage<TutorialScene>(page)); }, 0.5f,
                            kFrontPanel});
        static const char* kCredits[] = {"credits1", "credits2", "credits3", "credits4", "credits5", "credits6"};
        for (int page = 0; page < CreditsScene::kPageCount; ++page)
            list.push_back({kCredits[page],
                            [page] { return static_cast<qe::Node*>(screen::sceneAtPage<CreditsScene>(page)); }, 0.5f,
                            kFrontPanel});
        list.push_back(
            {"highscores", [] { return static_cast<qe::Node*>(HighscoresScene::scene(0)); }, 0.0f, kFrontPanel});
        // The longest score line there is, and a new high score.
        list.push_back(
            {"gameover",
             [] { return static_cast<qe::Node*>(GameOverScene::scene(18446744073709551615ULL, 99999, 999)); }, 2.5f,
             kFrontPanel});
        list.push_back(
            {"hud", [] { return static_cast<qe::Node*>(GameScene::scene()); }, 0.1f, {0, 0, kW, kH}, isPauseButton});
        Screen pause{"pause", [] { return static_cast<qe::Node*>(GameScene::scene()); }, 0.1f,
                     toBox(screen::kPausePanel), isPauseButton};
        // What the pause picture covers is not looked at.
        pause.only = [](const qe::Node* scene, const qe::Node* node) {
            const GameScene* game = gameIn(scene);
            return game && (isUnder(node, game->pause().menu()) || node == game->pause().title() ||
                            node == game->pause().subtitle());
        };
        pause.after = [](qe::Node* scene) {
            if (GameScene* game = gameIn(scene)) game->setInPause(true);
        };
        list.push_back(pause);
        // The achievement banner, fully in, with the widest achievement text
        // of the language: its labels on the banner, clear of each other.
        Screen banner{"banner",
                      [] { return static_cast<qe::Node*>(GameScene::scene()); },
                      0.1f,
                      {0, AchievementNotification::kBannerY - 22, 326, AchievementNotification::kBannerY + 22},
                      isPauseButton};
        banner.only = [](const qe::Node* scene, const qe::Node* node) {
            const GameScene* game = gameIn(scene);
            return game && game->m_pNotification &&
                   (node == game->m_pNotification->m_pTitle.get() || node == game->m_pNotification->m_pPoints.get());
        };
        banner.after = [](qe::Node* scene) {
            GameScene* game = gameIn(scene);
            if (!game || !game->m_pNotification) return;
            const qe::FontAtlas* font = qe::FontAtlas::get(screen::kLabelFont);
            const achvEntry* widest = nullptr;
            int points = 0;
            for (const achvEntry& entry : Achievements::inst().m_aEntries) {
                if (!widest || font->measure(entry.m_strText).width > font->measure(widest->m_strText).width)
                    widest = &entry;
                points = std::max(points, entry.m_iPoints);
            }
            game->m_pNotification->showNotification(widest->m_strImage, widest->m_strText, points);
            game->m_pNotification->tick(0.6f);  // slid in
            game->m_pNotification->tick(0.1f);  // and showing
        };
        list.push_back(banner);
        return list;
    }();
    return s_screens;
}

const char* const kLanguages[] = {"GameText_en.txt", "GameText_fr.txt", "GameText_it.txt", "GameText_ge.txt",
                                  "GameText_sp.txt", "GameText_ko.txt", "GameText_ch.txt"};

struct MarginsTest : ::testing::TestWithParam<std::tuple<size_t, size_t>> {
    static void SetUpTestSuite() { GameScene::prepareAssets(); }
    void SetUp() override {
        st::freshStore();
        // A full table, so the high-score rows are as wide as they get.
        for (int i = 0; i < 5; ++i) Highscores::inst().addScore(9999999999999ULL - static_cast<unsigned long long>(i));
        *GameText::sharedManager() = GameText();
        GameText::sharedManager()->readLanguageFile(kLanguages[std::get<1>(GetParam())]);
        Achievements::inst().Initialise();
    }
    void TearDown() override {
        if (qe::Director::inst()->isPaused()) qe::Director::inst()->resume();
    }

    qt::HeadlessStage stage;
    st::RecordingService service;
};

TEST_P(MarginsTest, EverythingKeepsItsMarginAndNoCaptionsOverlap) {
    const Screen& screen = screens()[std::get<0>(GetParam())];
    qt::LogCapture quiet;
    qe::RefPtr<qe::Node> scene(screen.make());
    if (screen.settle >= 0.0f) {
        st::show(stage, scene.get());
        stage.frames(static_cast<int>(std::ceil(screen.settle * 60.0f)) + 1);
        if (screen.after) {
            screen.after(scene.get());
            stage.frames(1);
        }
    }
    std::vector<Item> items;
    collect(scene.get(), nullptr, items);
    if (screen.only)
        items.erase(std::remove_if(items.begin(), items.end(),
                                   [&](const Item& item) { return !screen.only(scene.get(), item.node); }),
                    items.end());
    // The splash is a picture alone.
    if (std::string(screen.name) != "splash") {
        ASSERT_FALSE(items.empty()) << "nothing to look at";
    }

    const Box view{0, 0, kW, kH};
    for (const Item& item : items) {
        const bool close = screen.close && screen.close(scene.get(), item.node);
        const float margin = close ? kCloseMargin : kMargin;
        EXPECT_TRUE(item.box.inside(view, margin))
            << item.what << " at " << item.box.str() << " is within " << margin << " points of the window's edge";
        if (!close) {
            EXPECT_TRUE(item.box.inside(screen.panel, 0.0f))
                << item.what << " at " << item.box.str() << " is not inside the panel " << screen.panel.str();
        }
        if (item.isLabel && item.button) {
            const qe::Size size = item.button->contentSize();
            // The pill is drawn inside a 4-point glow margin.
            const Box pill = worldBox(item.button, {4, 4, size.width - 4, size.height - 4});
            EXPECT_TRUE(item.box.inside(pill, 0.0f))
                << item.what << " at " << item.box.str() << " runs off its button " << pill.str();
        }
    }
    for (size_t i = 0; i < items.size(); ++i)
        for (size_t j = i + 1; j < items.size(); ++j) {
            const Item& a = items[i];
            const Item& b = items[j];
            if (a.isLabel != b.isLabel) continue;  // a caption sits on its button
            EXPECT_FALSE(a.box.overlaps(b.box))
                << a.what << " at " << a.box.str() << " overlaps " << b.what << " at " << b.box.str();
        }
    if (GameScene* game = gameIn(scene.get()); game && game->getInPause()) game->setInPause(false);
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<size_t, size_t>>& info) {
    static const char* kCodes[] = {"en", "fr", "it", "ge", "sp", "ko", "ch"};
    return std::string(screens()[std::get<0>(info.param)].name) + "_" + kCodes[std::get<1>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(AllScreens, MarginsTest,
                         ::testing::Combine(::testing::Range<size_t>(0, screens().size()),
                                            ::testing::Range<size_t>(0, 7)),
                         caseName);

}  // namespace
