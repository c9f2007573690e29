// The game's own frame: GameScene::tick in an ordinary game (the autoplay
// bot playing, 50 enemies, a chain running, popups) and in the busiest one
// (the Bug Blaster firing from all three of the Blaster's laser pools while
// the Ghost Blaster fires its three, bosses among the 50 enemies). Reports
// the median and 99th-percentile tick time and heap allocations per tick
// over 10,000 frames (all ticks, and the quiet ones in which nothing was
// tagged, made or popped up); the whole frame drawn at 960 x 640 on the software
// renderer; and the loading screen's time, with the textures still to load
// and already cached.
//
// The bench keeps its games alive (the Blaster's hit points are topped up
// and the weapons fired again when the ball is lost): it measures, it does
// not play.

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <stdlib.h>

#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "FrameStats.h"
#include "app/Autoplay.h"
#include "bridge/HostBackend.h"
#include "bridge/QOVAudioEngine.h"
#include "config/GameGlobal.h"
#include "enemies/Enemy.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/MainThread.h"
#include "engine/OnStage.h"
#include "engine/Resources.h"
#include "engine/SpriteFrameCache.h"
#include "engine/StoredSettings.h"
#include "engine/TextureCache.h"
#include "engine/TextureMemory.h"
#include "engine/sdl/NativeSdl.h"
#include "entities/BallManager.h"
#include "entities/Blaster.h"
#include "entities/LaserManager.h"
#include "frontend/LoadingScene.h"
#include "game/GameScene.h"
#include "platform/ProcessMemory.h"
#include "platform/WindowRenderer.h"
#include "support/Fingers.h"
#include "support/HeadlessStage.h"
#include "support/QuietHost.h"

using namespace qov;

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 30 * 60;
constexpr int kFrames = 10000;

// Music preloads report back on the next frame, as the desktop's do.
class BenchHost final : public ts::QuietHost {
public:
    BenchHost() : ts::QuietHost(true) {}
};

GameScene* gameOnStage() { return qe::onStage<GameScene>(); }

// A real window (Xvfb's or a desktop's) with the renderer SDL picks for it,
// GPU or not (OpenGL under Xvfb, where the game itself would draw in
// software), or its software one. No vsync: the frame's own time is what shows.
struct WindowStage {
    SDL_Window* window = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<qe::Renderer> renderer;
    std::string name;

    WindowStage(int width, int height, bool software) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        window = SDL_CreateWindow("bench", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
        sdl = qe::createWindowRenderer(
            window, software ? qe::WindowRendererChoice::Software : qe::WindowRendererChoice::SdlPick, false);
        if (!sdl) return;
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(sdl, &info) == 0) name = info.name;
        qe::setTextureRenderer(qe::native(sdl));
        renderer = std::make_unique<qe::Renderer>(sdl);
        qt::startDirectorOn(renderer.get());
    }
    ~WindowStage() {
        if (renderer) qt::stopDirectorAndTextures();
        renderer.reset();
        qe::setTextureRenderer(nullptr);
        if (sdl) SDL_DestroyRenderer(sdl);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

enum class Surface { Headless, WindowDefault, WindowSoftware };

// A director on the software renderer (or in a window), a game on it and
// the bot playing.
struct GameStage {
    std::unique_ptr<qt::HeadlessStage> headless;
    std::unique_ptr<WindowStage> window;
    qe::Renderer* renderer = nullptr;
    BenchHost host;
    ts::Fingers fingers;
    std::unique_ptr<app::Autoplay> bot;
    GameScene* game = nullptr;
    bool busiest = false;
    long long presentAllocations = 0;   // SDL_RenderPresent's, the driver's
    long long directorAllocations = 0;  // the director's frame after the tick: the drawing

    GameStage(int width, int height, bool busy, Surface surface = Surface::Headless) : busiest(busy) {
        if (surface == Surface::Headless) {
            headless = std::make_unique<qt::HeadlessStage>(width, height);
            renderer = &headless->renderer();
        } else {
            window = std::make_unique<WindowStage>(width, height, surface == Surface::WindowSoftware);
            if (!window->renderer) return;
            renderer = window->renderer.get();
        }
        qov::installHost(&host);
        if (busiest) GameGlobal::inst().BugBlaster_Fire_Time.m_fValue = 1e6f;  // fires for as long as we measure

        app::AutoplayOptions options;
        options.seed = busiest ? 2024 : 7;
        bot = std::make_unique<app::Autoplay>(options, std::ref(fingers), nullptr);
        GameScene::prepareAssets();
        qe::Director* director = qe::Director::inst();
        director->runWithScene(GameScene::scene());
        for (int i = 0; i < 10 && !(gameOnStage() && gameOnStage()->music().started()); ++i) director->mainLoop(kDt);
        game = gameOnStage();
        // The frames below call tick themselves, to time it alone.
        if (game) game->unschedule(&GameScene::tick);
        for (int i = 0; i < kWarmUpFrames && game; ++i) frame(false);
    }

    ~GameStage() {
        bot.reset();
        qov::installHost(nullptr);
        game = nullptr;
    }

    void keepAlive() {
        Blaster* blaster = game->playfield().blaster();
        blaster->m_fHitPoints = GameGlobal::inst().BlasterHitPoints.m_fValue;
        if (!busiest) return;
        // Losing the ball stops every weapon: fire again.
        game->music().setBossWindow(true);
        {
            EnemySpawner::Template values = game->spawner().enemyTemplate();
            values.m_fBossChance = 1.0f;
            game->spawner().setTemplate(values);
        }
        if (game->powerUps().bugBlasterTime() <= 0.0f) game->startBugBlaster();
        for (LaserManager* lasers : game->playfield().laserManagers())
            if (lasers && !lasers->IsFireing()) lasers->Fire(1e6f);
        if (game->playfield().ballManager() && !game->playfield().ballManager()->IsFireing())
            game->playfield().ballManager()->Fire();
    }

    // One frame: the bot, the tick (timed, its allocations counted), then
    // the rest of the director's frame, drawn or not.
    struct Tick {
        bench::Timing time;
        long long allocations;
        bool quiet;  // nothing tagged, made or popped up in it
    };
    Tick frame(bool draw) {
        keepAlive();
        bot->beforeFrame(kDt);
        const unsigned int tags = game->score().tagTotal();
        const size_t popups = game->m_sPopups.size();
        const int bodies = game->playfield().world()->GetBodyCount();
        const size_t children = game->children().size();
        const long long before = bench::allocations();
        const bench::Stopwatch start;
        // The tick's call sites, and the rest too when the caller records.
        const bool recording = bench::recordingSites();
        bench::recordSites(true);
        game->tick(kDt);
        bench::recordSites(recording);
        const Tick tick{bench::timingSince(start), bench::allocations() - before,
                        tags == game->score().tagTotal() && popups >= game->m_sPopups.size() &&
                            bodies == game->playfield().world()->GetBodyCount() && children == game->children().size()};
        qe::Director* director = qe::Director::inst();
        director->setRenderer(draw ? renderer : nullptr);
        const long long directorBefore = bench::allocations();
        director->mainLoop(kDt);
        directorAllocations += bench::allocations() - directorBefore;
        director->setRenderer(renderer);
        if (draw && window) {
            // The driver's own, counted apart and left out of the sites
            // printed: those are what is ours to remove.
            const bool recordingFrame = bench::recordingSites();
            bench::recordSites(false);
            const long long presentBefore = bench::allocations();
            SDL_RenderPresent(window->sdl);
            presentAllocations += bench::allocations() - presentBefore;
            bench::recordSites(recordingFrame);
        }
        return tick;
    }

    int bosses() const {
        int count = 0;
        for (const Enemy* enemy : game->playfield().enemies()) count += enemy->m_bBoss && !enemy->m_bTagged;
        return count;
    }
};

// Ticks timed alone; `draw` draws the frame between ticks at the size given,
// as a player's game does (the drawing leaves the tick's data out of the
// caches, which a bench that never draws does not see).
void reportTicks(benchmark::State& state, bool busiest, bool draw = false, int width = 480, int height = 320) {
    GameStage stage(width, height, busiest);
    if (!stage.game) {
        state.SkipWithError("no game");
        return;
    }
    bench::FrameStats stats;
    stats.reserve(kFrames);
    long long allocations = 0, framesWithAllocations = 0, peak = 0, popups = 0, chainFrames = 0;
    long long quiet = 0, quietAllocations = 0;
    for (auto _ : state) {
        const GameStage::Tick tick = stage.frame(draw);
        stats.add(tick.time);
        allocations += tick.allocations;
        quiet += tick.quiet;
        if (tick.quiet) quietAllocations += tick.allocations;
        framesWithAllocations += tick.allocations > 0;
        peak = std::max(peak, tick.allocations);
        popups += static_cast<long long>(stage.game->m_sPopups.size());
        chainFrames += stage.game->score().chain() > 0;
    }
    const double n = static_cast<double>(stats.count());
    stats.report(state);
    state.counters["allocs_per_tick"] = static_cast<double>(allocations) / n;
    state.counters["ticks_allocating_pct"] = 100.0 * static_cast<double>(framesWithAllocations) / n;
    state.counters["max_allocs_in_a_tick"] = static_cast<double>(peak);
    // Ticks in which nothing was tagged, made or popped up.
    state.counters["quiet_ticks_pct"] = 100.0 * static_cast<double>(quiet) / n;
    state.counters["allocs_per_quiet_tick"] =
        quiet ? static_cast<double>(quietAllocations) / static_cast<double>(quiet) : 0.0;
    state.counters["enemies"] =
        static_cast<double>(stage.game->playfield().enemies().size() - stage.game->playfield().tagged().size());
    state.counters["bosses"] = stage.bosses();
    int enabled = 0;
    for (const b2Body* body = stage.game->playfield().world()->GetBodyList(); body; body = body->GetNext())
        enabled += body->IsEnabled();
    state.counters["bodies"] = stage.game->playfield().world()->GetBodyCount();
    state.counters["bodies_enabled"] = enabled;
    state.counters["popups_avg"] = static_cast<double>(popups) / n;
    state.counters["chain_running_pct"] = 100.0 * static_cast<double>(chainFrames) / n;
    bench::printSites(busiest ? "busiest tick" : "ordinary tick");
}

void BM_GameTickOrdinary(benchmark::State& state) { reportTicks(state, false); }
void BM_GameTickBusiest(benchmark::State& state) { reportTicks(state, true); }

// The busiest game's tick with every frame drawn at 960 x 640 between ticks,
// with range(0) enemies on the field (10, 50, 100, 200): how the tick grows
// with the field.
void BM_GameTickBusiestDrawn(benchmark::State& state) {
    GInt& maxEnemies = GameGlobal::inst().MaxEnemies;
    const int saved = maxEnemies.m_iValue;
    maxEnemies.m_iValue = static_cast<int>(state.range(0));
    reportTicks(state, true, true, 960, 640);
    maxEnemies.m_iValue = saved;
}

// The whole frame of the ordinary (0) or busiest (1) game, drawn at
// 960 x 640 headless; in a window (range 1: 1 the renderer SDL picks, 2
// its software one) when there is a display.
void reportDrawnFrames(benchmark::State& state, Surface surface, bool draw = true) {
    GameStage stage(960, 640, state.range(0) != 0, surface);
    if (!stage.game) {
        state.SkipWithError(surface == Surface::Headless ? "no game" : "no window (no display)");
        return;
    }
    bench::FrameStats stats;
    long long allocations = 0, own = 0, copies = 0;
    bench::recordSites(true);
    stage.presentAllocations = 0;
    stage.directorAllocations = 0;
    for (auto _ : state) {
        const long long before = bench::allocations(), ownBefore = bench::markedThreadAllocations();
        const bench::Stopwatch start;
        stage.frame(draw);
        stats.add(start);
        allocations += bench::allocations() - before;
        own += bench::markedThreadAllocations() - ownBefore;
        copies += stage.renderer->stats().tintedCopiesMade;
    }
    bench::recordSites(false);
    state.counters["tinted_copies_made"] = static_cast<double>(copies);
    stats.report(state);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(stats.count());
    state.counters["present_allocs_per_frame"] =
        static_cast<double>(stage.presentAllocations) / static_cast<double>(stats.count());
    // The director's frame after the tick (actions, schedules and, drawn,
    // the drawing up to the present): ours, apart from the game's tick.
    state.counters["director_allocs_per_frame"] =
        static_cast<double>(stage.directorAllocations) / static_cast<double>(stats.count());
    state.counters["main_thread_allocs_per_frame"] = static_cast<double>(own) / static_cast<double>(stats.count());
    state.counters["draw_calls"] = stage.renderer->stats().drawCalls;
    // What the textures held cost once the frames are drawn, by kind, and
    // the process's resident memory then.
    state.counters["texture_mb"] = static_cast<double>(qe::liveTextures().bytes) / (1024.0 * 1024.0);
    for (int k = 0; k < qe::kTextureKinds; ++k) {
        const auto kind = static_cast<qe::TextureKind>(k);
        std::string name = std::string("texture_mb_") + qe::textureKindName(kind);
        for (char& c : name)
            if (c == ' ') c = '_';
        state.counters[name] = static_cast<double>(qe::liveTextures(kind).bytes) / (1024.0 * 1024.0);
    }
    state.counters["resident_mb"] = static_cast<double>(qe::residentKilobytes()) / 1024.0;
    if (stage.window) state.SetLabel(stage.window->name);
    bench::printSites(state.range(0) != 0 ? "busiest frame" : "ordinary frame");
}

void BM_GameFrameDrawn960x640(benchmark::State& state) { reportDrawnFrames(state, Surface::Headless); }
// The same frames with nothing drawn: what the tick and the director's
// frame allocate on their own.
void BM_GameFrameUndrawn(benchmark::State& state) { reportDrawnFrames(state, Surface::Headless, false); }

void BM_GameFrameInWindow960x640(benchmark::State& state) {
    const char* driver = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver && SDL_strcmp(driver, "dummy") == 0) || !SDL_getenv("DISPLAY")) {
        state.SkipWithError("no display");
        return;
    }
    reportDrawnFrames(state, state.range(1) == 2 ? Surface::WindowSoftware : Surface::WindowDefault);
}

// From the loading screen's first frame to the game's first tick: cold
// (every texture decoded) and warm (all cached, as from the second game on).
void BM_LoadingScreen(benchmark::State& state) {
    qt::HeadlessStage stage(960, 640);
    BenchHost host;
    qov::installHost(&host);
    qe::Director* director = qe::Director::inst();
    const bool warm = state.range(0) != 0;
    bench::FrameStats stats;
    long long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        director->reset();
        director->setDesignSize({320.0f, 480.0f});
        director->setDeviceOrientation(2);
        director->setHasView(true);
        director->setRenderer(&stage.renderer());
        if (!warm) {
            qe::SpriteFrameCache::inst()->removeAllSpriteFrames();
            qe::TextureCache::inst()->removeAllTextures();
            qe::AutoreleasePool::inst().drain();
        }
        state.ResumeTiming();
        const bench::Stopwatch start;
        director->runWithScene(LoadingScene::scene());
        long long n = 0;
        for (; n < 100000 && !(gameOnStage() && gameOnStage()->music().started()); ++n) director->mainLoop(kDt);
        stats.add(start);
        frames += n;
    }
    stats.report(state, false);
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(stats.count());
    qov::installHost(nullptr);
}

}  // namespace

BENCHMARK(BM_GameTickOrdinary)->Iterations(kFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameTickBusiest)->Iterations(kFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameTickBusiestDrawn)
    ->Arg(10)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Iterations(1500)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameFrameDrawn960x640)->Arg(0)->Arg(1)->Iterations(1200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameFrameUndrawn)->Arg(0)->Arg(1)->Iterations(1200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameFrameInWindow960x640)
    ->Args({0, 1})
    ->Args({0, 2})
    ->Args({1, 1})
    ->Args({1, 2})
    ->Iterations(1200)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadingScreen)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    bench::markThisThread();
    qe::setLogLevel(qe::LogPriority::Error);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    SDL_Init(SDL_INIT_EVENTS);
    IMG_Init(IMG_INIT_PNG);
    qe::Resources::inst().useDefaultSearchPaths(argc > 0 ? argv[0] : "");
    // Settings the games write go to a scratch directory, not the player's.
    char scratch[] = "/tmp/quovana-bench-XXXXXX";
    if (mkdtemp(scratch)) qe::StoredSettings::setDataDirectory(scratch);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SDL_Quit();
    return 0;
}
