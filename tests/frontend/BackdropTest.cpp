// The front end is never still: the background tiles drift slowly behind
// every screen.

#include <gtest/gtest.h>

#include "engine/Scene.h"
#include "frontend/Backdrop.h"
#include "frontend/CreditsScene.h"
#include "frontend/MainMenuScene.h"
#include "frontend/ScreenTestKit.h"
#include "frontend/TutorialScene.h"
#include "results/GameOverScene.h"

using namespace qov;

namespace {

// Looks at direct children only and returns the first match, or null when there is none. The layer
// keeps ownership.
Backdrop* backdropOf(const qe::Node* layer) {
    for (const auto& child : layer->children())
        if (auto* backdrop = dynamic_cast<Backdrop*>(child.get())) return backdrop;
    return nullptr;
}

TEST(Backdrop, TilesDriftSlowlyBehindEveryScreen) {
    qt::HeadlessStage stage;
    st::freshStore();
    st::RecordingService service;
    struct Case {
        const char* name;
        // A function rather than a finished scene, so each screen is built only when its turn in
        // the loop comes.
        std::function<qe::Scene*()> make;
    };
    const Case cases[] = {
        {"menu", [] { return MainMenuScene::scene(); }},
        {"credits", [] { return CreditsScene::scene(); }},
        {"tutorial", [] { return TutorialScene::scene(); }},
        {"gameover", [] { return GameOverScene::scene(100, 1, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        st::show(stage, c.make());
        // Relies on the screen's layer being the first child of its scene; with another node in
        // front, the backdrop would not be found.
        const qe::Node* layer = qe::Director::inst()->runningScene()->children().front().get();
        Backdrop* backdrop = backdropOf(layer);
        ASSERT_TRUE(backdrop);
        // Behind everything else of the screen.
        for (const auto& child : layer->children()) {
            if (child.get() == backdrop) continue;
            // Strictly lower, so a shared z-order fails as well.
            EXPECT_LT(backdrop->zOrder(), child->zOrder());
        }
        ASSERT_EQ(backdrop->children().size(), 2u);  // the two tiles
        const qe::Node* tile = backdrop->children().front().get();
        const float y = tile->position().y;
        // Sixty frames make one second, so the distance moved equals the speed. The tile moves
        // down, hence the earlier y minus the later one.
        stage.frames(60);
        // One second: the drift speed, not the game's scroll.
        EXPECT_NEAR(y - tile->position().y, Backdrop::kDriftSpeed, 0.2f);
    }
}

}  // namespace
