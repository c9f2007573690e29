#pragma once
// The bot on the headless stage: a host whose music preloads report back
// on the next frame (as the desktop's do), a finger injector that feeds the
// director's touch dispatcher as the window does, and a frame loop that
// lets the bot act before every frame.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "app/Autoplay.h"
#include "bridge/HostBackend.h"
#include "bridge/QOVAudioEngine.h"
#include "engine/Director.h"
#include "engine/MainThread.h"
#include "engine/OnStage.h"
#include "engine/StoredSettings.h"
#include "engine/Touch.h"
#include "engine/TouchDispatcher.h"
#include "game/GameScene.h"
#include "support/Fingers.h"
#include "support/HeadlessStage.h"
#include "support/QuietHost.h"
#include "support/TestSupport.h"

namespace at {

using namespace qov;

// Preloads report back on a later frame, as the desktop's do.
class QuietHost final : public ts::QuietHost {
public:
    QuietHost() : ts::QuietHost(true) {}
};

using Fingers = ts::Fingers;

class BotStage {
public:
    explicit BotStage(const std::string& label) {
        qe::StoredSettings::setDataDirectory(qt::makeTempDirectory(label));
        qe::StoredSettings::inst()->reload();
        qov::installHost(&host);
        // Every game of a test starts from the same process-wide touch time.
        GameScene::setLastTouchTime(0.0f);
        output = std::tmpfile();
    }
    ~BotStage() {
        bot.reset();
        stage.reset();
        qov::installHost(nullptr);
        GameScene::clearSeedOverride();
        if (output) std::fclose(output);
    }
    BotStage(const BotStage&) = delete;
    BotStage& operator=(const BotStage&) = delete;

    app::Autoplay& start(const app::AutoplayOptions& options) {
        bot = std::make_unique<app::Autoplay>(options, std::ref(fingers), output);
        return *bot;
    }

    // One frame with the step the bot asks for (the fixed one without
    // jitter), drawn only now and then as the soak's runs are.
    void frame() {
        const float dt = bot->nextDt();
        bot->beforeFrame(dt);
        qe::Director* director = qe::Director::inst();
        director->setRenderer(++frames % kDrawEvery == 0 ? &stage->renderer() : nullptr);
        stage->frames(1, dt);
        director->setRenderer(&stage->renderer());
    }
    template <typename Predicate>
    bool framesUntil(Predicate done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }

    // What the bot wrote.
    std::string printed() const {
        std::string text;
        std::fflush(output);
        std::rewind(output);
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, output)) text += buffer;
        return text;
    }

    // The game on stage, if any.
    static GameScene* game() { return qe::onStage<GameScene>(); }

    static constexpr int kDrawEvery = 30;
    QuietHost host;
    Fingers fingers;
    long long frames = 0;
    std::unique_ptr<qt::HeadlessStage> stage = std::make_unique<qt::HeadlessStage>();
    std::unique_ptr<app::Autoplay> bot;
    std::FILE* output = nullptr;
};

}  // namespace at
