// The game's frame update under load, played by the autoplay bot through
// touches: an ordinary game, and the busiest moment (all three of the
// Blaster's laser pools and the Ghost Blaster firing at once, 50 enemies).
// Reports the median and 99th-percentile time of a frame update (the
// director's frame with drawing off: the game's tick, its actions and
// schedules) and heap allocations per frame, over 10,000 frames.

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "AllocationCounter.h"
#include "FrameStats.h"
#include "app/Autoplay.h"
#include "bridge/HostBackend.h"
#include "bridge/QOVAudioEngine.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/MainThread.h"
#include "engine/Resources.h"
#include "engine/StoredSettings.h"
#include "entities/BallManager.h"
#include "entities/LaserManager.h"
#include "game/GameScene.h"

namespace {

constexpr int kFrames = 10000;
constexpr float kStep = 1.0f / 60.0f;

// A host that hears everything and reports every preload at once.
class QuietHost final : public qov::HostBackend {
public:
    void setQOVSoundVolume(float) override {}
    float getQOVSoundVolume() override { return 1.0f; }
    void stopQOVSound(const char*) override {}
    void playQOVSound(const char*) override {}
    void preloadQOVSound(const char*) override {}
    void setQOVMusicVolume(float) override {}
    float getQOVMusicVolume() override { return 1.0f; }
    bool isQOVMusicPlaying(const char*) override { return false; }
    void rewindQOVMusic(const char*) override {}
    void resumeQOVMusic(const char*) override {}
    void pauseQOVMusic(const char*) override {}
    void stopQOVMusic(const char*) override {}
    void unloadQOVMusic(const char*) override {}
    void playQOVMusic(const char*, bool) override {}
    // Completion is posted rather than called from inside the request, so the caller gets control
    // back first. The task may run after name has ceased to be valid, hence the copy into a
    // std::string.
    void preloadQOVMusicAsync(const char* name) override {
        qe::postToMainThread([file = std::string(name)] { QOVAudioEngine::preloadComplete(file.c_str()); });
    }
    void QOVend() override {}
    void postFacebook(const char*) override {}
    void showLeaderboard() override {}
    void showAchievements() override {}
    void showDashboard() override {}
    void submitData() override {}
    void logoutUser() override {}
    bool isUserLoggedIn() override { return true; }
    void postScore(const char*) override {}
    void updateAchievementPercentage(const char*, float) override {}
    void unlockAchievement(const char*) override {}
};

// Searches only the direct children of the running scene. Gives null when no scene runs or another
// screen is up, so callers must test the result.
GameScene* runningGame() {
    qe::Node* scene = qe::Director::inst()->runningScene();
    if (!scene) return nullptr;
    for (const auto& child : scene->children())
        if (auto* game = dynamic_cast<GameScene*>(child.get())) return game;
    return nullptr;
}

void playGame(benchmark::State& state, bool busiest) {
    QuietHost host;
    qov::installHost(&host);
    qe::Director* director = qe::Director::inst();
    director->reset();
    director->setDesignSize({320, 480});
    director->setDeviceOrientation(2);
    director->setHasView(true);
    app::AutoplayOptions options;
    options.seed = 17;
    std::FILE* sink = std::fopen("/dev/null", "w");
    app::Autoplay bot(options, [](qe::TouchPhase phase, int id, qe::Point at) {
        qe::Touch touch;
        touch.id = id;
        touch.location = touch.previousLocation = touch.startLocation = at;
        qe::TouchSet set;
        set.add(&touch);
        qe::Director::inst()->touchDispatcher().dispatch(phase, set);
    }, sink);
    GameScene::prepareAssets();
    director->runWithScene(GameScene::scene());
    // Warm up: the game starts, the field fills, a chain gets going.
    for (int i = 0; i < 1800; ++i) {
        bot.beforeFrame(kStep);
        director->mainLoop(kStep);
    }
    bench::FrameStats stats;
    // The allocation count is read after stats.add(), so growth of the sample buffer would be
    // charged to the frame. Reserving room up front keeps it out.
    stats.reserve(kFrames);
    long long allocations = 0;
    int frames = 0;
    for (auto _ : state) {
        GameScene* game = runningGame();
        if (busiest && game) {
            // Checked before every frame to keep the load up: a pool that has stopped firing is
            // started again on the next pass. The ball manager gets Fire() each frame without such
            // a test.
            for (LaserManager* pool : game->m_pLaserManagers)
                if (pool && !pool->IsFireing()) pool->Fire();
            if (game->m_pBallManager) game->m_pBallManager->Fire();
        }
        bot.beforeFrame(kStep);
        // Both readings start after the bot has acted, so its own work and the touches it
        // dispatches are not counted. The step is fixed, so a slow machine changes the measured
        // time but not the simulated time.
        const long long before = bench::allocations();
        const auto start = bench::Clock::now();
        director->mainLoop(kStep);
        stats.add(bench::millisecondsSince(start));
        allocations += bench::allocations() - before;
        ++frames;
    }
    state.counters["median_ms"] = stats.percentile(50);
    state.counters["p99_ms"] = stats.percentile(99);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    // A single reading after the last frame, not an average; it is left out when the run ends on
    // another screen.
    if (GameScene* game = runningGame()) state.counters["enemies"] = static_cast<double>(game->m_sEnemies.size());
    // The scene is torn down while the host is still installed, so calls made on the way out still
    // reach it. The host is a local of this function and must be uninstalled before it returns.
    director->reset();
    qov::installHost(nullptr);
    std::fclose(sink);
}

void BM_GameTickOrdinary(benchmark::State& state) { playGame(state, false); }
void BM_GameTickBusiest(benchmark::State& state) { playGame(state, true); }

}  // namespace

// A fixed iteration count stops the library from calling playGame repeatedly to find its own,
// which would repeat the warm-up.
BENCHMARK(BM_GameTickOrdinary)->Iterations(kFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameTickBusiest)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qe::setLogLevel(qe::LogPriority::Error);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SDL_Init(SDL_INIT_EVENTS);
    IMG_Init(IMG_INIT_PNG);
    qe::Resources::inst().useDefaultSearchPaths(argc > 0 ? argv[0] : "");
    // The directory has to be set before reload(), so that the bench reads its settings from
    // there.
    qe::StoredSettings::setDataDirectory("/tmp/quovana-bench");
    qe::StoredSettings::inst()->reload();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SDL_Quit();
    return 0;
}
