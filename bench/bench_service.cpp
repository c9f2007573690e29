// Whole games played by the bot on the desktop host, with no online service
// (0: the local profile alone) and with one at a local endpoint that takes
// two seconds over every answer (1). The network is the worker thread's, so
// the frame times should match; the game-over frame, which hands the
// replay to the queue, is in the maximum.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "FrameStats.h"
#include "app/Autoplay.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/StoredSettings.h"
#include "game/GameScene.h"
#include "host/CurlTransport.h"
#include "host/DesktopHost.h"
#include "host/MusicDecoder.h"
#include "host/OnlineService.h"
#include "host/ServiceQueue.h"
#include "replay/ReplayRecorder.h"
#include "service/LocalServer.h"
#include "support/Fingers.h"
#include "support/HeadlessStage.h"
#include "support/TestSupport.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kFrames = 4500;  // two games that end in about half a minute each, and their game-over screens

void BM_BotGamesWithService(benchmark::State& state) {
    const bool online = state.range(0) != 0;
    qt::HeadlessStage stage(480, 320);
    const std::string dir = qt::makeTempDirectory("bench_service");
    qe::StoredSettings::setDataDirectory(dir);
    qe::StoredSettings::inst()->reload();
    qhost::MusicDecoder::setSynchronous(true);
    std::unique_ptr<qt::LocalServer> server;
    qov::replay::ReplayRecorder& recorder = qov::replay::ReplayRecorder::inst();
    recorder.install();
    {
        qhost::DesktopHost host(dir);
        if (online) {
            server = std::make_unique<qt::LocalServer>(std::vector<std::string>{"python3", qt::recordedServiceScript(),
                                                                                "--delay", "2000", "--seconds", "300"});
            if (server->port() <= 0) {
                state.SkipWithError("no local service");
                return;
            }
            host.setRemoteService(
                std::make_unique<qhost::OnlineService>(server->url(), dir, std::make_unique<qhost::CurlTransport>()),
                [&recorder](std::uint64_t) { return recorder.lastReplay(); });
        }
        host.install();
        ts::Fingers fingers;
        app::AutoplayOptions options;
        options.seed = 7;
        options.giveUp = true;
        app::Autoplay bot(options, std::ref(fingers), nullptr);
        qov::GameScene::prepareAssets();
        qe::Director* director = qe::Director::inst();
        director->runWithScene(qov::GameScene::scene());
        bench::FrameStats stats;
        double longest = 0.0;
        for (auto _ : state) {
            bot.beforeFrame(kDt);
            const bench::Stopwatch start;
            director->mainLoop(kDt);
            const bench::Timing took = bench::timingSince(start);
            stats.add(took);
            longest = std::max(longest, took.wall);
        }
        stats.report(state);
        state.counters["max_ms"] = longest;
        if (online) {
            // The quit's moment, then what the queue holds.
            host.finishRemote();
            int posted = 0, unsent = 0;
            const qhost::ServiceQueue queue(dir);
            for (const qhost::QueueEntry& entry : queue.entries()) {
                posted += entry.kind == qhost::QueueEntry::Kind::Score;
                unsent += entry.state == qhost::QueueEntry::State::Queued;
            }
            state.counters["games_posted"] = posted;
            state.counters["unsent_at_quit"] = unsent;
        }
        director->reset();
        host.uninstall();
    }
    recorder.uninstall();
}

}  // namespace

BENCHMARK(BM_BotGamesWithService)->Arg(0)->Arg(1)->Iterations(kFrames)->Unit(benchmark::kMillisecond);
int main(int argc, char** argv) {
    qe::setLogLevel(qe::LogPriority::Error);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    SDL_Init(SDL_INIT_EVENTS);
    IMG_Init(IMG_INIT_PNG);
    qe::Resources::inst().useDefaultSearchPaths(argc > 0 ? argv[0] : "");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SDL_Quit();
    return 0;
}
